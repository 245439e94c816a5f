/*
 * Edits the side bar's per-menu icon colours, held as text of the form "Menu=#RRGGBB; ...".
 * `build` turns the current text into one line per pair, each with a menu dropdown, a colour field
 * and a remove button, followed by an add button. Every handler copies the pairs captured at build
 * time, edits that copy and hands the formatted text to `onChanged`. The widget never stores an
 * edit: the owner must rebuild it with the new text, or later edits start again from the old
 * snapshot. A resize across the width threshold rebuilds the lines in a wide or stacked
 * arrangement.
 */
#include "features/settings/presentation/icon_colors_editor.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "host/navigation.h"
#include "kit/app_dropdown.h"
#include "kit/color_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

// Splits on ';' and keeps each piece that has an '=' and a non-empty label before the first '='.
// For example "Início=#FF0000; Notas = #00FF00; x; =#111" gives (Início, #FF0000) and (Notas,
// #00FF00). The pieces "x" and "=#111" are dropped.
IconColorsEditor::Pairs IconColorsEditor::parse(const QString& text) {
    Pairs pairs;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const qsizetype first = piece.indexOf(QLatin1Char('='));
        if (first < 0) {
            continue;
        }
        const QString label = piece.left(first).trimmed();
        if (label.isEmpty()) {
            continue;
        }
        // The value is taken after the last '=', so "a=b=c" gives the pair (a, c).
        const qsizetype last = piece.lastIndexOf(QLatin1Char('='));
        pairs.append({label, piece.mid(last + 1).trimmed()});
    }
    return pairs;
}

// Writes labels and values without the spacing the input may have had, so a parse and format round
// trip normalises "Notas = #00FF00" to "Notas=#00FF00".
QString IconColorsEditor::format(const Pairs& pairs) {
    QStringList pieces;
    for (const auto& pair : pairs) {
        pieces.append(pair.first + QLatin1Char('=') + pair.second);
    }
    return pieces.join(QStringLiteral("; "));
}

IconColorsEditor::IconColorsEditor(QString value, std::function<void(QString)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_onChanged(std::move(onChanged)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void IconColorsEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The threshold is 460 px, and the lines are rebuilt only when the width crosses it. `m_wide`
    // starts true, so the constructor's build is wide, and a first resize below 460 rebuilds the
    // lines stacked.
    const bool wide = event->size().width() >= 460;
    if (wide != m_wide) {
        m_wide = wide;
        build();
    }
}

void IconColorsEditor::change(Pairs pairs) {
    if (m_onChanged) {
        m_onChanged(format(pairs));
    }
}

void IconColorsEditor::build() {
    // The old body is hidden at once so the layout skips it. Its deletion is deferred with
    // deleteLater, because `build` can run from inside an event handler.
    if (m_body != nullptr) {
        m_body->hide();
        m_body->deleteLater();
    }
    const ThemeTokens& tokens = activeTokens();
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Cor de ícones específicos"));
    QFont font = title->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
    auto* help = new QLabel(
        QStringLiteral("Escolha um menu e a cor do seu ícone. Os outros usam a cor geral."));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.muted)));
    column->addWidget(help);
    column->addSpacing(8);

    // The lines come from `m_value`, the text given at construction, and not from any edit made
    // since.
    const Pairs pairs = parse(m_value);
    const QStringList labels = menuLabels();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* line = new QWidget();
        line->setObjectName(QStringLiteral("icon-color-%1").arg(i));
        auto* menu = new AppDropdownBox();
        menu->setObjectName(QStringLiteral("icon-color-menu"));
        menu->setPlaceholderText(QStringLiteral("Menu"));
        menu->setToolTip(QStringLiteral("Menu"));
        menu->addItems(labels);
        // If the stored label is not among the menu labels, indexOf gives -1. The combo box is
        // then left with no selection and shows the "Menu" placeholder.
        menu->setCurrentIndex(int(labels.indexOf(pairs[i].first)));
        // The handler captures `pairs` by value and the line's index `i`. Choosing a menu replaces
        // only that line's label in the copy.
        connect(menu, &QComboBox::activated, this, [this, pairs, i, menu](int index) {
            Pairs changed = pairs;
            changed[i].first = menu->itemText(index);
            change(changed);
        });
        auto* colour = new ColorPickerField(
            QStringLiteral("Cor"), pairs[i].second,
            [this, pairs, i](QString value) {
                Pairs changed = pairs;
                changed[i].second = value;
                change(changed);
            },
            false);
        colour->setObjectName(QStringLiteral("icon-color-value"));
        auto* remove = new QToolButton();
        remove->setObjectName(QStringLiteral("icon-color-remove"));
        remove->setToolTip(QStringLiteral("Remover"));
        remove->setIcon(iconOf(fluentIcon(QStringLiteral("Delete24Regular")), tokens.muted, 18));
        remove->setAutoRaise(true);
        // Removing drops line `i` from the captured copy. The widgets stay until the owner
        // rebuilds with the new text.
        connect(remove, &QToolButton::clicked, this, [this, pairs, i] {
            Pairs changed = pairs;
            changed.removeAt(i);
            change(changed);
        });
        if (m_wide) {
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            row->addWidget(menu, 1, Qt::AlignBottom);
            row->addWidget(colour, 1);
            row->addWidget(remove, 0, Qt::AlignBottom);
        } else {
            auto* stack = new QVBoxLayout(line);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(8);
            stack->addWidget(menu);
            auto* row = new QHBoxLayout();
            row->setSpacing(8);
            row->addWidget(colour, 1);
            row->addWidget(remove, 0, Qt::AlignBottom);
            stack->addLayout(row);
        }
        column->addWidget(line);
        column->addSpacing(10);
    }
    auto* add = new QPushButton(QStringLiteral("Adicionar menu"));
    add->setObjectName(QStringLiteral("icon-color-add"));
    add->setProperty("kind", QStringLiteral("subtle"));
    add->setIcon(iconOf(fluentIcon(QStringLiteral("Add24Regular")), tokens.primary, 16));
    // Picks the first menu label that no pair uses yet, and appends it with the colour #007AFF. If
    // every label is taken, it falls back to the first label, so a duplicate is added. With no
    // labels the label is empty, and the formatted piece "=#007AFF" is then skipped by `parse`.
    connect(add, &QPushButton::clicked, this, [this, pairs] {
        const QStringList labels = menuLabels();
        QString chosen = labels.isEmpty() ? QString() : labels.first();
        for (const QString& label : labels) {
            bool used = false;
            for (const auto& pair : pairs) {
                used = used || pair.first == label;
            }
            if (!used) {
                chosen = label;
                break;
            }
        }
        Pairs changed = pairs;
        changed.append({chosen, QStringLiteral("#007AFF")});
        change(changed);
    });
    column->addWidget(add, 0, Qt::AlignLeft);
}
