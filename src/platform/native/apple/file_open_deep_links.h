#pragma once

#include "platform/native/native_deep_links.h"

// Deep links on macOS: the system opens the program's URL scheme by sending the running program
// an open-URL request, which the toolkit delivers to the application as a file-open event.
class FileOpenDeepLinks : public NativeDeepLinks {
    Q_OBJECT
public:
    // Watches the application's events from now on.
    explicit FileOpenDeepLinks(QObject* parent = nullptr);
    ~FileOpenDeepLinks() override;

    // The link that started the program: the system sends it as the first event, often before
    // anyone listens, so a link that arrives while nobody listens is kept as the start link.
    QUrl initialLink() const override { return m_initialLink; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QUrl m_initialLink;
};
