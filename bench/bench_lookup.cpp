// Controls asked for by name on a frame of many pages, as an editor asks at
// each page change: a search of the frame for each name, against the
// controls kept once found (TNamedControls). The frame is built as the large
// editors are: a page per record, each of some forty controls.
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "editors/ui/NamedControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

struct TFrame {
    std::unique_ptr<QWidget> Root = std::make_unique<QWidget>();
    QStringList Asked; // the names an editor asks for at a page change
};

TFrame MakeFrame(int pages)
{
    TFrame frame;
    for (int p = 0; p < pages; ++p) {
        auto* page = new QWidget(frame.Root.get());
        page->setObjectName(QStringLiteral("tbsPage%1").arg(p));
        for (int c = 0; c < 40; ++c) {
            QWidget* control = c % 2 ? static_cast<QWidget*>(new QLineEdit(page)) : new QCheckBox(page);
            control->setObjectName(QStringLiteral("ctl%1_%2").arg(p).arg(c));
        }
    }
    // Names on the last pages, as a search finds them last.
    for (int k = 0; k < 8; ++k)
        frame.Asked << QStringLiteral("ctl%1_%2").arg(pages - 1 - k % pages).arg(1 + 2 * k);
    return frame;
}

void BM_SearchedEachTime(benchmark::State& state)
{
    const TFrame frame = MakeFrame(int(state.range(0)));
    for (auto _ : state)
        for (const QString& name : frame.Asked)
            benchmark::DoNotOptimize(frame.Root->findChild<QLineEdit*>(name));
    state.SetItemsProcessed(int64_t(state.iterations()) * frame.Asked.size());
}

void BM_KeptOnceFound(benchmark::State& state)
{
    const TFrame frame = MakeFrame(int(state.range(0)));
    const TNamedControls named;
    for (auto _ : state)
        for (const QString& name : frame.Asked)
            benchmark::DoNotOptimize(named.Find<QLineEdit*>(*frame.Root, name));
    state.SetItemsProcessed(int64_t(state.iterations()) * frame.Asked.size());
}

const int kPages = Workload(150, 2);
BENCHMARK(BM_SearchedEachTime)->Arg(kPages)->Apply(OnceInSmokeRun);
BENCHMARK(BM_KeptOnceFound)->Arg(kPages)->Apply(OnceInSmokeRun);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
