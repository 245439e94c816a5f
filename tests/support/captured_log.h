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
        QLoggingCategory::setFilterRules(QStringLiteral("tolvenar.*.debug=true"));
        m_previous = qInstallMessageHandler(&CapturedLog::record);
    }
    ~CapturedLog() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_lines = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const QStringList& lines() const { return m_lines; }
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
    static void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (s_lines) {
            s_lines->append(QString::fromLatin1(context.category ? context.category : "") +
                            QStringLiteral(": ") + message);
        }
    }

    inline static QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
