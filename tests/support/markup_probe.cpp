/*
 * Finds outside text that a shown screen treats as markup. scopes and shownLabels gather the
 * visible labels under a given widget, or under every visible top-level window. readAsMarkup and
 * markupToolTip apply Qt's rule for whether a text is read as rich text. MarkupProbe writes a
 * small PNG to a temporary folder and watches it with inotify. imageOpened paints the visible
 * windows and drains the watch, so a rich-text layout that loaded the image shows up as an opened
 * file.
 */
#include "support/markup_probe.h"

#include "kit/dialog_host.h"
#include "support/run_sync.h"
#include "support/test_files.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

namespace {

QList<const QWidget*> scopes(const QWidget* scope) {
    // A null scope means every visible top-level window.
    if (scope != nullptr) {
        return {scope};
    }
    QList<const QWidget*> shown;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            shown.append(window);
        }
    }
    return shown;
}

QList<const QLabel*> shownLabels(const QWidget* scope) {
    QList<const QLabel*> labels;
    for (const QWidget* root : scopes(scope)) {
        // findChildren covers descendants only, so a root that is itself a label is checked here.
        if (auto* label = qobject_cast<const QLabel*>(root); label && label->isVisible()) {
            labels.append(label);
        }
        for (const QLabel* label : root->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                labels.append(label);
            }
        }
    }
    return labels;
}

bool readAsMarkup(Qt::TextFormat format, const QString& text) {
    // Auto format follows Qt::mightBeRichText, the same guess a label makes; plain and Markdown
    // formats give false.
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
}

// A tool tip is always read with the automatic format; one that is markup must not carry the
// outside text's tags unescaped.
bool markupToolTip(const QString& tip) {
    // Both parts must hold, so a tip carrying the bold tags escaped as entities does not count.
    return readAsMarkup(Qt::AutoText, tip) && tip.contains(MarkupProbe::bold());
}

// For example, "QLabel title: " followed by the text.
QString described(const QObject* object, const QString& text) {
    return object->metaObject()->className() + QStringLiteral(" ") + object->objectName() +
           QStringLiteral(": ") + text;
}

} // namespace

MarkupProbe::MarkupProbe() {
    // Each early return leaves m_watch at -1, so ready() reports false.
    if (!m_folder.isValid()) {
        return;
    }
    m_path = m_folder.filePath(QStringLiteral("probe.png"));
    if (!writeTestFile(m_path, encodedPng(filledImage(24, 24, QColor(255, 0, 255))))) {
        return;
    }
    // Non-blocking, so read in imageOpened returns at once when no event is queued.
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        // Reports any open or read of the file. The watch is added after the file is written, so
        // that write is not counted.
        m_watch = inotify_add_watch(m_inotify, QFile::encodeName(m_path).constData(),
                                    IN_OPEN | IN_ACCESS);
    }
}

MarkupProbe::~MarkupProbe() {
    if (m_inotify >= 0) {
        close(m_inotify);
    }
}

QString MarkupProbe::text(const QString& prefix) const {
    // A file URL, so the img source resolves to the watched file.
    return prefix + bold() +
           QStringLiteral("<img src=\"%1\" width=\"24\" height=\"24\">")
               .arg(QUrl::fromLocalFile(m_path).toString()) +
           QStringLiteral("<a href=\"https://example.invalid/\">ligação</a>");
}

bool MarkupProbe::imageOpened() {
    // Painting lays every shown text out, which is when a rich text loads its images.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            // The grabbed image is discarded; only the layout done while painting matters.
            window->grab();
        }
    }
    std::array<char, 4096> events{};
    // Drains every queued event, and any event marks the file opened. The flag never resets for
    // the life of the probe.
    while (m_inotify >= 0 && read(m_inotify, events.data(), events.size()) > 0) {
        m_opened = true;
    }
    return m_opened;
}

QStringList MarkupProbe::markupShown(const QWidget* scope) {
    QStringList found;
    for (const QLabel* label : shownLabels(scope)) {
        // Any label read as rich text is reported, whether or not its text comes from the probe.
        if (readAsMarkup(label->textFormat(), label->text()) || markupToolTip(label->toolTip())) {
            found.append(described(label, label->text()));
        }
    }
    for (const QWidget* root : scopes(scope)) {
        QList<const QWidget*> widgets{root};
        for (const QWidget* child : root->findChildren<QWidget*>()) {
            widgets.append(child);
        }
        for (const QWidget* widget : widgets) {
            if (markupToolTip(widget->toolTip())) {
                found.append(described(widget, widget->toolTip()));
            }
            const auto* view = qobject_cast<const QAbstractItemView*>(widget);
            const QAbstractItemModel* model = view ? view->model() : nullptr;
            // Only rows under the model's root are visited; children of tree items are not
            // checked.
            for (int row = 0; model && row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QString tip = model->index(row, column).data(Qt::ToolTipRole).toString();
                    if (markupToolTip(tip)) {
                        found.append(described(view, tip));
                    }
                }
            }
        }
    }
    return found;
}

bool MarkupProbe::shownLiterally(const QString& text, const QWidget* scope) {
    for (const QLabel* label : shownLabels(scope)) {
        // A substring match on label text only; tool tips and item views are not searched.
        if (label->text().contains(text)) {
            return true;
        }
    }
    return false;
}

void MarkupProbe::closeKitDialogs() {
    const auto shownDialogs = [] {
        QList<KitDialog*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<KitDialog*>(widget); dialog && dialog->isVisible()) {
                shown.append(dialog);
            }
        }
        return shown;
    };
    for (KitDialog* dialog : shownDialogs()) {
        dialog->closeWith(QVariant());
    }
    // Waits until no kit dialog is visible any more, then runs the event loop a little longer
    // before returning.
    waitUntil([&] { return shownDialogs().isEmpty(); });
    pumpEvents(5);
}
