#pragma once

#include "kit/dialog_host.h"
#include "kit/feedback_kind.h"

#include <QMargins>
#include <QString>

class DialogPanel;
class FadeScaleEffect;
class QPushButton;
class QVariantAnimation;

// The outcome dialog: a badge in the kind's colour, a title, a message and "Fechar", which is
// the only way to close it.
class ResultDialog : public KitDialog {
    Q_OBJECT
public:
    ResultDialog(const DialogContext& context, FeedbackKind kind, QString title, QString message);

    FeedbackKind kind() const { return m_kind; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

    // Layout decided from the window's size.
    bool compact() const;
    bool isShort() const;
    QMargins insets() const;
    int maxPanelWidth() const;
    int maxPanelHeight() const;
    int topMargin() const;
    // The entrance: opacity and scale of the panel now.
    double panelOpacity() const;
    double panelScale() const;

private:
    void closeAnimated();

    FeedbackKind m_kind;
    QString m_title;
    QString m_message;
    DialogPanel* m_panel = nullptr;
    FadeScaleEffect* m_fade = nullptr;
    QVariantAnimation* m_controller = nullptr;
    bool m_closing = false;
};
