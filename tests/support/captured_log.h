#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Collects every message logged while it lives (debug lines of our categories included), for
// tests that check what reaches the developer log.
class CapturedLog {
public:
    CapturedLog() {
        s_lines = &m_lines;
        s_warnings = &m_warnings;
        QLoggingCategory::setFilterRules(QStringLiteral("tolvenar.*.debug=true"));
        m_previous = qInstallMessageHandler(&CapturedLog::record);
    }
    ~CapturedLog() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_lines = nullptr;
        s_warnings = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const QStringList& lines() const { return m_lines; }
    // The lines logged at warning level or above, in the same form.
    const QStringList& warnings() const { return m_warnings; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    // The logged lines that contain any of `needles`.
    QStringList linesContaining(const QStringList& needles) const {
        QStringList found;
        for (const QString& line : m_lines) {
            for (const QString& needle : needles) {
                if (!needle.isEmpty() && line.contains(needle)) {
                    found.append(line);
                    break;
                }
            }
        }
        return found;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_lines) {
            const QString line = QString::fromLatin1(context.category ? context.category : "") +
                                 QStringLiteral(": ") + message;
            s_lines->append(line);
            if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
                s_warnings->append(line);
            }
        }
    }

    inline static QStringList* s_lines = nullptr;
    inline static QStringList* s_warnings = nullptr;
    QStringList m_lines;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};
