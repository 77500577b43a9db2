#pragma once

#include <QString>

#include <functional>
#include <memory>

class TPrompter;

// Where an unattended run's messages go instead of dialogs: one line each,
// "dd/mm/yyyy hh:nn:ss, <parameter>: <text>", in the connection log of the
// run's profile, or in Logs/CommandLine.log while no profile is known (and
// on the error output when no file takes the line). Its prompter logs every
// message and question and gives the default (never a destructive) answer.
class TUnattendedLog {
public:
    explicit TUnattendedLog(QString parameter);
    ~TUnattendedLog();
    TUnattendedLog(const TUnattendedLog&) = delete;
    TUnattendedLog& operator=(const TUnattendedLog&) = delete;

    // The serial number whose connection log takes the lines, asked at each
    // line (it changes once a profile known by its name is filed); empty
    // function or text: the program's own log.
    std::function<QString()> SerialNo;

    void Write(const QString& text) const;
    [[nodiscard]] TPrompter& Prompter() const;
    [[nodiscard]] const QString& Parameter() const { return FParameter; }
    // The path the next line goes to.
    [[nodiscard]] QString Path() const;

    // Where lines go before (or without) a data folder.
    [[nodiscard]] static QString FallbackLogsFolder();

private:
    QString FParameter;
    std::unique_ptr<TPrompter> FPrompter;
};
