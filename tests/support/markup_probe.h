#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

// Hostile outside text and the means to see whether any screen took it for markup.
//
// The text holds bold, a link and an image whose source is a real PNG in a temporary folder. A
// label that reads it as markup loads that file while it lays the text out; the probe watches the
// file with inotify, so an open by this process (or any other) is seen however Qt reaches it.
class MarkupProbe {
public:
    MarkupProbe();
    ~MarkupProbe();
    MarkupProbe(const MarkupProbe&) = delete;
    MarkupProbe& operator=(const MarkupProbe&) = delete;

    // Whether the folder, the image and the watch are in place.
    bool ready() const { return m_watch >= 0; }
    // "<b>x</b>", an image of the probe file and a link, in that order; `prefix` goes first.
    QString text(const QString& prefix = QString()) const;
    // The bold part alone: what a screen that shows the text literally must show.
    static QString bold() { return QStringLiteral("<b>x</b>"); }

    // Whether the image file has been opened since the probe was made.
    bool imageOpened();

    // What under `scope` (or under a shown window, when null) renders markup: a shown label with
    // a rich-text format, or the automatic one over a text Qt takes for markup; a tool tip, of a
    // widget or of an item of a view, that carries the hostile tags unescaped.
    static QStringList markupShown(const QWidget* scope = nullptr);
    // Whether a shown label under `scope` (or a shown window, when null) holds `text` literally.
    static bool shownLiterally(const QString& text, const QWidget* scope = nullptr);

    // Closes every shown dialog of the kit that a case opened, and waits until they are gone.
    static void closeKitDialogs();

private:
    QTemporaryDir m_folder;
    QString m_path;
    int m_inotify = -1;
    int m_watch = -1;
    bool m_opened = false;
};
