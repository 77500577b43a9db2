#pragma once

#include "SettingRange.h"

#include "ResultCode.h"
#include "TPmInterfaceVantelo.h"

#include <functional>

// Progress and cancel hooks of a long transfer: progress in real units
// (bytes), cancelled() polled between blocks. Both may be unset.
struct TTransferCallbacks {
    std::function<void(qint64 done, qint64 total)> Progress;
    std::function<bool()> Cancelled;
};

// The protocol base: itself a link that wraps another. It takes the wrapped
// link's OnRx on construction (a borrower must put it back), forwards opens,
// closes and writes, and keeps the busy-held flag, the abort hooks and the
// retry settings common to every request.
class TPmProtocol : public TPmInterfaceVantelo {
    Q_OBJECT
public:
    static constexpr int kBusyWaitMs = 2000;
    static constexpr int kWaitStepMs = 10;

    explicit TPmProtocol(TPmInterfaceVantelo& link);
    ~TPmProtocol() override;

    [[nodiscard]] TPmInterfaceVantelo& Link() const { return FLink; }
    // Points the wrapped link's OnRx at this protocol again.
    void HookLink();

    [[nodiscard]] bool Open(QString& error) override { return FLink.Open(error); }
    void Close() override { FLink.Close(); }
    [[nodiscard]] bool IsOpen() const override { return FLink.IsOpen(); }
    [[nodiscard]] bool IsConnected() const override { return FLink.IsConnected(); }
    [[nodiscard]] bool GetDTR() const override { return FLink.GetDTR(); }
    void SetDTR(bool on) override { FLink.SetDTR(on); }
    [[nodiscard]] int LineSpeed() const override { return FLink.LineSpeed(); }

    // The connection settings: Retries re-sends after the first try, and a
    // reply time-out of RetryTime seconds for each try.
    void ApplyConnectionSettings(int retries, int retryTimeSeconds)
    {
        SetRetries(retries);
        SetReplyTimeoutMs(SecondsToMs(retryTimeSeconds));
    }
    // Retries after the first try, and the time-out of each try.
    void SetRetries(int retries) { FRetries = retries < 0 ? 0 : retries; }
    void SetReplyTimeoutMs(int ms) { FReplyTimeoutMs = ms < 1 ? 1 : ms; }
    [[nodiscard]] int Retries() const { return FRetries; }
    [[nodiscard]] int ReplyTimeoutMs() const { return FReplyTimeoutMs; }

    // The busy-held flag. Hold waits up to 2 s on the clock for the protocol
    // to be free (NoReply when it stays busy, Cancelled on abort) and holds it.
    [[nodiscard]] TResultCode Hold();
    void Release() { FBusy = false; }
    [[nodiscard]] bool IsBusy() const { return FBusy; }

    // The operation abort flag (the shell wires its global one here); polled
    // at every wait step. Unset = never aborted.
    std::function<bool()> AbortCheck;
    // The protocol's own cancel: the running request ends with Cancelled at
    // its next wait step, then the flag clears.
    void Cancel() { FCancelRequested = true; }

    // Progress texts of block transfers ("Sending Firmware ... (Block i of n)").
    std::function<void(const QString& text)> OnProgressText;

protected:
    [[nodiscard]] bool Transmit(const TPmData& data) override { return FLink.Write(data); }
    // Bytes from the wrapped link.
    virtual void Feed(const TPmData& data) = 0;
    // True (and clears the protocol's cancel) when the request must stop.
    [[nodiscard]] bool StopRequested();
    void ShowProgress(const QString& text);

    // Holds the protocol for a scope unless the caller already holds it.
    class THoldScope {
    public:
        THoldScope(TPmProtocol& protocol, bool busyHeld);
        ~THoldScope();
        THoldScope(const THoldScope&) = delete;
        THoldScope& operator=(const THoldScope&) = delete;
        [[nodiscard]] TResultCode Result() const { return FResult; }

    private:
        TPmProtocol& FProtocol;
        bool FOwn = false;
        TResultCode FResult = TResultCode::Done;
    };

private:
    TPmInterfaceVantelo& FLink;
    int FRetries = 3;
    int FReplyTimeoutMs = 3000;
    bool FBusy = false;
    bool FCancelRequested = false;
};
