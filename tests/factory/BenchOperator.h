/*
 * Stands in for the person at a test bench: a prompt's text is logged, looked up to move the bench
 * wiring, passed to the optional hook, and only then answered. Answers come from a queue that the
 * test fills, and an empty queue falls back to a default button. The input box and file dialogs
 * behave as if cancelled.
 */
#pragma once

#include "Prompter.h"
#include "TSimBench.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>

// The operator at the bench: answers the switch prompts by moving the
// wiring, and can act at a prompt (to break something at step n).
class TBenchOperator final : public TPrompter {
public:
    explicit TBenchOperator(TSimBench& bench) : FBench(bench) {}
    int ShowMessageBox(const QString& text, TDialogType, int buttons, int) override
    {
        Messages << text;
        // The whole text must match, down to the trailing space in prompt (6); any other message
        // leaves the wiring as it was.
        static const std::map<QString, TSimBench::TWiring> wiring = {
            {QStringLiteral("(2)Change switch for VIn & VExtBat"), TSimBench::TWiring::SupplyInputs},
            {QStringLiteral("(3)Change switch for VIntBat"), TSimBench::TWiring::InternalBattery},
            {QStringLiteral("(4)Change switch for AI1 4-20mA input"), TSimBench::TWiring::CurrentInput1},
            {QStringLiteral("(5)Change switch for AI2 4-20mA input"), TSimBench::TWiring::CurrentInput2},
            {QStringLiteral("(6)Change switch for Analogue Output voltage "), TSimBench::TWiring::AnalogueOutput},
            {QStringLiteral("(7)Change switch for Analogue Output current"), TSimBench::TWiring::AnalogueOutput},
        };
        if (const auto it = wiring.find(text); it != wiring.end())
            FBench.Wiring = it->second;
        // Runs after the wiring has moved and before the queue is read, so a hook sees the new
        // wiring.
        if (OnMessage)
            OnMessage(text);
        if (!Answers.empty()) {
            const int a = Answers.front();
            Answers.pop_front();
            return a;
        }
        return DefaultModalResult(buttons);
    }
    // With no answer queued, the question's own default, as Enter gives.
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override
    {
        // Read before the call, since ShowMessageBox pops the answer and may leave the queue
        // empty.
        const bool queued = !Answers.empty();
        const int answer = ShowMessageBox(text, type, buttons, 0);
        return queued ? answer : DefaultModalResult(buttons, defaultButton);
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override
    {
        return std::nullopt;
    }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString ExistingDirectory(const QString&, const QString&) override { return {}; }

    QStringList Messages;
    std::deque<int> Answers;
    std::function<void(const QString&)> OnMessage;

private:
    // Held by reference, so the bench must outlive the operator.
    TSimBench& FBench;
};
