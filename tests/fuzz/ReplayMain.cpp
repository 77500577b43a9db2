// Replays a fuzz entry's seeds and a fixed number of deterministic mutations
// of them, so that every build exercises the reader with hostile input.
#include <QByteArray>

#include "TestHome.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<QByteArray> FuzzSeeds();

int main(int argc, char** argv)
{
    // A reader that writes a file must not reach the real home either.
    const TTestHome home;
    std::vector<QByteArray> seeds = FuzzSeeds();
    // "--write-seeds <folder>" writes the seeds as files: a starting corpus
    // for the libFuzzer program of the same entry.
    if (argc > 2 && std::strcmp(argv[1], "--write-seeds") == 0) {
        for (size_t i = 0; i < seeds.size(); ++i) {
            const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(i);
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(seeds[i].constData(), 1, size_t(seeds[i].size()), f) != size_t(seeds[i].size())) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            std::fclose(f);
        }
        return 0;
    }
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    if (seeds.empty())
        seeds.push_back(QByteArray());
    for (const QByteArray& s : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size()));

    std::mt19937 rng(12345);
    for (long i = 0; i < rounds; ++i) {
        QByteArray b = seeds[rng() % seeds.size()];
        const int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 5) {
            case 0: // flip a byte
                if (!b.isEmpty())
                    b[int(rng() % b.size())] = char(rng());
                break;
            case 1: // truncate
                if (!b.isEmpty())
                    b.truncate(int(rng() % b.size()));
                break;
            case 2: // insert random bytes
                b.insert(b.isEmpty() ? 0 : int(rng() % b.size()), QByteArray(int(rng() % 16), char(rng())));
                break;
            case 3: // duplicate a slice
                if (!b.isEmpty()) {
                    const int at = int(rng() % b.size());
                    b.append(b.mid(at, int(rng() % 64)));
                }
                break;
            default: // extreme values
                if (!b.isEmpty())
                    b[int(rng() % b.size())] = (rng() & 1) ? char(0xFF) : char(0x00);
                break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }
    std::printf("replayed %zu seeds and %ld mutations\n", seeds.size(), rounds);
    return 0;
}
