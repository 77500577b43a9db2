#pragma once

#include <memory>

class QWidget;
class TGuiPrompter;
class TPrompter;

// The prompter a tools view shows its messages through: the one the window
// lent it, or else one of its own over the view, made at first use.
class TFramePrompter {
public:
    explicit TFramePrompter(QWidget* parent);
    ~TFramePrompter();
    TFramePrompter(const TFramePrompter&) = delete;
    TFramePrompter& operator=(const TFramePrompter&) = delete;

    [[nodiscard]] TPrompter& Get(TPrompter* lent);

private:
    QWidget* FParent;
    std::unique_ptr<TGuiPrompter> FOwn;
};
