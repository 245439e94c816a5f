/*
 * Builds the detail card of one credit case: a title with a close button, a three-column grid of
 * six caption and value pairs, a wrapping timeline of step icons and labels, and a wrapping row of
 * five action buttons. The constructor creates every widget once and files the value labels, steps
 * and buttons under the same keys the spec tables use. setCase then only fills texts, redraws the
 * timeline and shows or hides buttons. paintSteps depends on the stored case's step, so setCase
 * and the theme callback both call it. Clicks leave as closeRequested or actionRequested, and
 * paintEvent draws the tinted rounded card behind everything.
 */
#include "features/credit/presentation/credit_detail_panel.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"
#include "features/credit/domain/credit_stage.h"
#include "features/credit/presentation/credit_stage_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// `key` is both the lookup key in m_details and the suffix of the value label's object name;
// `caption` is UTF-8 text shown above the value.
struct DetailSpec {
    const char* key;
    const char* caption;
};

// Caption over value, in the order the panel lists them.
constexpr DetailSpec kDetails[] = {{"client", "Cliente"},      {"product", "Produto"},
                                   {"amount", "Montante"},     {"term", "Prazo"},
                                   {"officer", "Responsável"}, {"updated", "Última actualização"}};

// `action` is the string sent through actionRequested, the key in m_buttons and the object name
// suffix; `filled` chooses the "filled" or "outlined" value of the button's "kind" property.
struct ButtonSpec {
    const char* action;
    const char* text;
    bool filled;
};

// Only "advance" is filled. setCase looks buttons up by these exact action strings, so renaming
// one here without renaming it there makes m_buttons.value return nullptr.
constexpr ButtonSpec kButtons[] = {{"advance", "Avançar processo", true},
                                   {"back", "Etapa anterior", false},
                                   {"debt-confession", "Confissão de dívida", false},
                                   {"malparado", "Tornar malparado", false},
                                   {"revert", "Reverter crédito", false}};

} // namespace

CreditDetailPanel::CreditDetailPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("credit-detail"));
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);

    auto* top = new QHBoxLayout();
    // Left empty here; setCase writes the case code into it.
    m_title = kitLabel(QString(), 18, QFont::DemiBold, t.ink);
    m_title->setObjectName(QStringLiteral("credit-detail-title"));
    m_title->setWordWrap(true);
    top->addWidget(m_title, 1);
    auto* close = new QToolButton();
    close->setObjectName(QStringLiteral("credit-detail-close"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // Connects a signal straight to a signal, so a click is re-emitted as closeRequested with no
    // slot in between.
    connect(close, &QToolButton::clicked, this, &CreditDetailPanel::closeRequested);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    // Cells are placed at row position / 3 and column position % 3, so the six details fill two
    // rows of three. For example, "amount" at position 2 goes to row 0, column 2, and "term" at
    // position 3 to row 1, column 0.
    int position = 0;
    // Only the value labels are stored in members, so the captions are collected here for the
    // theme callback to recolour.
    QList<QLabel*> captions;
    for (const DetailSpec& spec : kDetails) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(2);
        auto* caption = kitLabel(QString::fromUtf8(spec.caption), 12, QFont::Normal, t.muted);
        captions.append(caption);
        auto* value = kitLabel(QString(), 14, QFont::DemiBold, t.ink);
        value->setObjectName(QStringLiteral("credit-detail-") + QLatin1String(spec.key));
        value->setWordWrap(true);
        cell->addWidget(caption);
        cell->addWidget(value);
        grid->addLayout(cell, position / 3, position % 3);
        m_details.insert(QLatin1String(spec.key), value);
        ++position;
    }
    // Equal stretch makes the three detail columns share the width evenly.
    for (int c = 0; c < 3; ++c) {
        grid->setColumnStretch(c, 1);
    }
    column->addLayout(grid);

    auto* subtitle = kitLabel(QStringLiteral("Linha do processo"), 14, QFont::DemiBold, t.ink);
    subtitle->setObjectName(QStringLiteral("credit-detail-timeline-title"));
    column->addWidget(subtitle);
    auto* timelineHost = new QWidget();
    auto* timeline = new WrapLayout(timelineHost, 20, 8);
    // Each name gets one step row, and its index i is the number paintSteps compares with the
    // case's step. m_steps therefore keeps the same order as this list.
    const QStringList& names = creditTimelineSteps();
    for (int i = 0; i < names.size(); ++i) {
        auto* step = new QWidget();
        step->setObjectName(QStringLiteral("credit-step-%1").arg(i));
        auto* line = new QHBoxLayout(step);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        Step parts;
        // This glyph is only a placeholder; paintSteps replaces the glyph and colour for the
        // current case.
        parts.icon = new IconView(fluentIcon(QStringLiteral("CheckmarkCircle24Filled")), 20,
                                  std::nullopt, step);
        parts.text = new QLabel(names.at(i), step);
        parts.text->setObjectName(QStringLiteral("credit-step-text"));
        line->addWidget(parts.icon);
        line->addWidget(parts.text);
        timeline->addWidget(step);
        // Step holds plain pointers to children of the step widget, so the widget tree owns them,
        // not the list.
        m_steps.append(parts);
    }
    column->addWidget(timelineHost);

    auto* buttonHost = new QWidget();
    buttonHost->setObjectName(QStringLiteral("credit-detail-buttons"));
    auto* buttons = new WrapLayout(buttonHost, 10, 10);
    for (const ButtonSpec& spec : kButtons) {
        const QString action = QLatin1String(spec.action);
        auto* button = new QPushButton(QString::fromUtf8(spec.text));
        button->setObjectName(QStringLiteral("credit-detail-") + action);
        button->setProperty("kind",
                            spec.filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
        button->setCursor(Qt::PointingHandCursor);
        // The action string is captured by value, so each button's lambda emits its own string.
        connect(button, &QPushButton::clicked, this,
                [this, action] { emit actionRequested(action); });
        buttons->addWidget(button);
        m_buttons.insert(action, button);
    }
    column->addWidget(buttonHost);

    // This runs again on each theme change. It rebuilds the close icon with the new ink colour,
    // recolours every label and calls paintSteps, because step colours come from the theme too.
    followTheme(this, [this, close, captions, subtitle] {
        const ThemeTokens& tokens = activeTokens();
        close->setIcon(iconOf(KitIcons::dismiss(), tokens.ink2, 18));
        setLabelColor(m_title, tokens.ink);
        setLabelColor(subtitle, tokens.ink);
        for (QLabel* caption : captions) {
            setLabelColor(caption, tokens.muted);
        }
        for (QLabel* value : std::as_const(m_details)) {
            setLabelColor(value, tokens.ink);
        }
        paintSteps();
        update();
    });
}

void CreditDetailPanel::setCase(const CreditCase& creditCase, const CreditPermissions& permissions,
                                bool loanStatusModule) {
    // The case is stored before paintSteps runs, because paintSteps reads m_case.step rather than
    // taking the case as an argument.
    m_case = creditCase;
    m_title->setText(QStringLiteral("Detalhe do processo ") + creditCase.code);
    m_details.value(QStringLiteral("client"))->setText(creditCase.client);
    m_details.value(QStringLiteral("product"))->setText(creditCase.product);
    m_details.value(QStringLiteral("amount"))->setText(moneyText(creditCase.amountCents));
    m_details.value(QStringLiteral("term"))->setText(monthsText(creditCase.months));
    m_details.value(QStringLiteral("officer"))->setText(creditCase.officer);
    m_details.value(QStringLiteral("updated"))->setText(updatedText(creditCase));
    paintSteps();

    // "advance" and "back" depend on the permissions checks for this case. The other three depend
    // only on loanStatusModule, whatever the permissions.
    m_buttons.value(QStringLiteral("advance"))->setVisible(permissions.canAdvance(creditCase));
    m_buttons.value(QStringLiteral("back"))->setVisible(permissions.canGoBack(creditCase));
    for (const char* action : {"debt-confession", "malparado", "revert"}) {
        m_buttons.value(QLatin1String(action))->setVisible(loanStatusModule);
    }
}

// Each step falls into one of three states by its index against m_case.step. With step 2, indices
// 0 and 1 are done in the success colour, 2 is current in primary and bold, and 3 and 4 are
// pending with the outline glyph. The state word is also stored as the "stepState" property of the
// step's row widget.
void CreditDetailPanel::paintSteps() {
    const ThemeTokens& tokens = activeTokens();
    const IconGlyph done = fluentIcon(QStringLiteral("CheckmarkCircle24Filled"));
    const IconGlyph pending = fluentIcon(QStringLiteral("Circle24Regular"));
    for (int i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps.at(i);
        // The font is copied from the label and its pixel size is set again on each pass, so only
        // the weight differs between states.
        QFont font = step.text->font();
        font.setPixelSize(14);
        QString state;
        if (i < m_case.step) {
            step.icon->setGlyph(done);
            step.icon->setColor(activeTokens().status.success);
            font.setWeight(QFont::Medium);
            setLabelColor(step.text, tokens.ink);
            state = QStringLiteral("done");
        } else if (i == m_case.step) {
            step.icon->setGlyph(done);
            step.icon->setColor(tokens.primary);
            font.setWeight(QFont::Bold);
            setLabelColor(step.text, tokens.primary);
            state = QStringLiteral("current");
        } else {
            step.icon->setGlyph(pending);
            step.icon->setColor(tokens.scheme.outline);
            font.setWeight(QFont::Medium);
            setLabelColor(step.text, tokens.ink);
            state = QStringLiteral("pending");
        }
        step.text->setFont(font);
        // The parent is the per-step row widget made in the constructor, where the property lands.
        step.text->parentWidget()->setProperty("stepState", state);
    }
}

void CreditDetailPanel::paintEvent(QPaintEvent*) {
    const ThemeTokens& tokens = activeTokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1-pixel antialiased border on pixel centres, so its outer half
    // is not cut off at the widget edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A card lightly tinted with the primary colour.
    const QColor fill = blend(tokens.surface, tokens.primary, tokens.dark ? 0.10 : 0.05);
    // A radius of 18 and a 1.0-wide border in primary at 0.35 opacity on dark themes or 0.22 on
    // light ones frame the lightly tinted fill.
    paintPanel(painter, FluentTokens::shape(area, 18), fill,
               withOpacity(tokens.primary, tokens.dark ? 0.35 : 0.22), 1.0);
}
