/*
 * Builds a dialog whose confirm button is enabled only while a typed phrase passes the given
 * matcher. The constructor prepares a transparent column, which the caller fills before adding the
 * phrase field, an optional match mark and mismatch label, and the buttons; each of these calls
 * refresh. finish wraps the column in a scroll area inside a panel and is the last step. refresh
 * sets the button, the mark and the label from matches() and from whether the field was ever
 * edited.
 */
#include "kit/phrase_confirm_dialog.h"

#include "theme/app_theme.h"
#include "kit/dialog_panel.h"
#include "kit/kit_text.h"
#include "kit/transparent_scroll.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

PhraseConfirmDialog::PhraseConfirmDialog(const DialogContext& context, Matcher matches,
                                         int maxWidth, const QMargins& margins)
    : KitDialog(context, false), m_matches(std::move(matches)),
      m_width(std::min(maxWidth, std::max(280, mediaSize().width() - 40))) {
    m_content = new QWidget();
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(margins);
    m_column->setSpacing(0);
}

bool PhraseConfirmDialog::matches() const {
    // False until addPhraseField has created the field.
    return m_field && m_matches(m_field->text());
}

QLineEdit* PhraseConfirmDialog::addPhraseField(const QString& label, const QString& labelName,
                                               const QString& fieldName,
                                               Qt::InputMethodHints extraHints) {
    QLabel* caption = kitLabel(label, 12, 500, activeTokens().ink2, Qt::AlignLeft | Qt::AlignTop,
                               std::nullopt, m_content);
    caption->setObjectName(labelName);
    m_column->addWidget(caption);
    m_column->addSpacing(4);
    m_field = new QLineEdit(m_content);
    m_field->setObjectName(fieldName);
    m_field->setAccessibleName(label);
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | extraHints);
    caption->setBuddy(m_field);
    m_column->addWidget(m_field);
    // Each edit marks the field touched, then refresh updates the button, the mark and the
    // mismatch label.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_touched = true;
        refresh();
    });
    return m_field;
}

void PhraseConfirmDialog::setMatchMark(QAction* mark) {
    m_mark = mark;
    refresh();
}

void PhraseConfirmDialog::setMismatchLabel(QLabel* label) {
    m_mismatch = label;
    refresh();
}

void PhraseConfirmDialog::setButtons(QPushButton* cancel, QPushButton* confirm,
                                     std::function<void()> accept) {
    m_confirm = confirm;
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // The press checks the phrase again, so accept runs only while the text matches.
    connect(confirm, &QPushButton::clicked, this, [this, accept = std::move(accept)] {
        if (matches()) {
            accept();
        }
    });
    refresh();
}

void PhraseConfirmDialog::finish() {
    QScrollArea* scroll = transparentScroll(m_content);
    // The scroll area's height is capped at the window height less 48, but never below 160.
    fitScrollToContent(scroll, m_width, std::max(160, mediaSize().height() - 48));
    const ThemeTokens& t = activeTokens();
    auto* panel = new DialogPanel(20, t.elevated, t.scheme.outlineVariant, this);
    panel->content()->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    refresh();
}

void PhraseConfirmDialog::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    if (m_field) {
        // The field takes the focus on show, so the phrase can be typed at once.
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

void PhraseConfirmDialog::refresh() {
    const bool matching = matches();
    if (m_confirm) {
        m_confirm->setEnabled(matching);
    }
    if (m_mark) {
        m_mark->setVisible(matching);
    }
    if (m_mismatch) {
        // m_touched is set only by the field's edits, so the field exists whenever its text is
        // read here.
        m_mismatch->setVisible(m_touched && !m_field->text().isEmpty() && !matching);
    }
}
