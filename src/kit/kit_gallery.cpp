/*
 * Builds a sample page showing each kit control in the active theme, stacked in one vertical
 * layout. From top to bottom it shows: activity bar, title row, responsive header, pills with
 * feedback icons and brand marks, metric tiles with a colour picker, a grid of standard controls,
 * a row of form inputs and buttons, and detail fields beside two painted side-bar samples.
 * SidebarSample paints a miniature side bar from a SidebarSkin. All values are fixed, and no
 * signals are connected.
 */
#include "kit/kit_gallery.h"

#include "theme/app_theme.h"
#include "theme/fluent_design.h"
#include "theme/sidebar_skin.h"
#include "theme/widgets/brand_logo.h"
#include "theme/widgets/tolvenar_mark.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "kit/api_activity_indicator.h"
#include "kit/app_dropdown.h"
#include "kit/color_picker.h"
#include "kit/equal_button_group.h"
#include "kit/feedback_icon.h"
#include "kit/feedback_kind.h"
#include "kit/field_grid.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/money_input_formatter.h"
#include "kit/page_title_row.h"
#include "kit/premium_dialog.h"
#include "kit/responsive_header.h"
#include "kit/status_pill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A miniature side bar painted with a skin.
class SidebarSample : public QWidget {
public:
    SidebarSample(SidebarSkin skin, QWidget* parent) : QWidget(parent), m_skin(std::move(skin)) {
        // 150 px fits four rows: they start at y 10 and step by 34, so the last one spans 112 to
        // 142.
        setFixedSize(190, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        // A gradient takes precedence over the flat background. Gray is the fallback when the skin
        // has neither.
        if (m_skin.gradient) {
            painter.fillPath(shape, m_skin.gradient->over(QRectF(rect())));
        } else {
            painter.fillPath(shape, m_skin.background.value_or(Qt::gray));
        }
        const QStringList labels = {QStringLiteral("Início"), QStringLiteral("Clientes"),
                                    QStringLiteral("Simulador"), QStringLiteral("Relatórios")};
        // Their regular and filled glyphs.
        const std::pair<char32_t, char32_t> glyphs[] = {
            {0xF481, 0xF488}, {0xF5A9, 0xF5B3}, {0xE233, 0xE247}, {0xF017C, 0xF017C}};
        // Rows are 30 px high with a 34 px step, leaving 4 px between them.
        int y = 10;
        for (int i = 0; i < labels.size(); ++i) {
            const QRect row(8, y, width() - 16, 30);
            // The second row is drawn as the selected entry, with a filled background, the filled
            // glyph and weight 600.
            if (i == 1) {
                QPainterPath fill;
                fill.addRoundedRect(QRectF(row), 8, 8);
                painter.fillPath(fill, m_skin.selectedFill);
            }
            const IconGlyph glyph =
                i == 1 ? IconGlyph{glyphs[i].second, IconFont::Filled}
                       : IconGlyph{glyphs[i].first, IconFont::Regular};
            // The y offset of 5 centres the 20 px icon in the 30 px row: (30 - 20) / 2.
            painter.drawPixmap(row.left() + 8, row.top() + 5,
                               iconPixmap(glyph, 20, m_skin.iconColor, devicePixelRatioF()));
            painter.setPen(m_skin.foreground);
            painter.setFont(brandFont(std::nullopt, 13, i == 1 ? 600 : 400));
            // Text begins 38 px into the row: 8 px icon offset, 20 px icon, 10 px gap.
            painter.drawText(row.adjusted(38, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             labels[i]);
            y += 34;
        }
    }

private:
    SidebarSkin m_skin;
};

// Section heading built from the theme's titleMedium size, weight and letter spacing.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    const ThemeTokens& t = activeTokens();
    return kitLabel(text, t.text.titleMedium.size, t.text.titleMedium.weight, t.ink,
                    Qt::AlignLeft | Qt::AlignVCenter, t.text.titleMedium.letterSpacing, parent);
}

} // namespace

KitGallery::KitGallery(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kit-gallery"));
    // The page paints its own palette background instead of showing the parent's.
    setAutoFillBackground(true);
    const ThemeTokens& t = activeTokens();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 20, 24, 24);
    page->setSpacing(14);

    page->addWidget(new ApiActivityBar(true, this));
    auto* add = new FluentActionButton(QStringLiteral("Novo cliente"), {}, mdl2Icon(0xE716),
                                       FluentActionKind::filled, this);
    // Title row with the filled "add" button as its action.
    page->addWidget(new PageTitleRow(mdl2Icon(0xF246), QStringLiteral("Início"),
                                     QStringLiteral("Indicadores do período e atividade recente."),
                                     std::nullopt, add, this));

    auto* titles = new QWidget(this);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->addWidget(sectionTitle(QStringLiteral("Carteira de crédito"), titles));
    titleColumn->addWidget(kitLabel(QStringLiteral("Créditos ativos, vencidos e em recuperação."),
                                    13, 400, t.muted, Qt::AlignLeft, std::nullopt, titles));
    // Header samples an icon, a two-line title column, and two action buttons of different kinds.
    page->addWidget(new ResponsiveHeader(
        new IconView(IconGlyph{0xEE2D, IconFont::Filled}, 28, std::nullopt, this),
        titles,
        {new FluentActionButton(QStringLiteral("Atualizar"), {}, mdl2Icon(0xE72C),
                                FluentActionKind::outlined, this),
         new FluentActionButton(QStringLiteral("Limpar"), {}, mdl2Icon(0xE72C),
                                FluentActionKind::subtle, this)},
        560, Qt::AlignVCenter, this));

    auto* pills = new QHBoxLayout();
    pills->setSpacing(8);
    // One pill per feedback colour: success, info, error.
    pills->addWidget(
        new StatusPill(QStringLiteral("Aprovado"), feedbackColor(FeedbackKind::success), this));
    pills->addWidget(
        new StatusPill(QStringLiteral("Pendente"), feedbackColor(FeedbackKind::info), this));
    pills->addWidget(
        new StatusPill(QStringLiteral("Rejeitado"), feedbackColor(FeedbackKind::error), this));
    // Then one feedback icon for each of the same three kinds.
    for (FeedbackKind kind : {FeedbackKind::success, FeedbackKind::info, FeedbackKind::error}) {
        pills->addWidget(new FeedbackIcon(feedbackGlyph(kind), feedbackColor(kind), this));
    }
    pills->addSpacing(12);
    // The indicator at two sizes, for comparison.
    pills->addWidget(new TolvenarProgressIndicator(24, std::nullopt, std::nullopt, this));
    pills->addWidget(new TolvenarProgressIndicator(42, std::nullopt, std::nullopt, this));
    pills->addWidget(new BrandLogo(48, this));
    pills->addWidget(new TolvenarMark(48, QColor::fromRgba(0xFF007AFF), this));
    // The stretch keeps the row packed to the left.
    pills->addStretch(1);
    page->addLayout(pills);

    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(12);
    // Tiles vary: icon and colour, a long label with neither, and icon only.
    tiles->addWidget(new MetricTile(QStringLiteral("Carteira ativa"),
                                    QStringLiteral("12.450.000,00 MT"), mdl2Icon(0xE910),
                                    feedbackColor(FeedbackKind::success), 220, this));
    tiles->addWidget(
        new MetricTile(QStringLiteral("Prestações vencidas há mais de trinta dias nesta agência"),
                       QStringLiteral("1.234"), std::nullopt, std::nullopt, 220, this));
    tiles->addWidget(new MetricTile(QStringLiteral("Clientes"), QStringLiteral("842"),
                                    mdl2Icon(0xE716), std::nullopt, 220, this));
    tiles->addSpacing(12);
    // The colour picker takes the leftover width (stretch 1) and is centred vertically.
    tiles->addWidget(new ColorPickerField(QStringLiteral("Cor principal"),
                                          QStringLiteral("#34C759"), {}, true, std::nullopt, this),
                     1, Qt::AlignVCenter);
    page->addLayout(tiles);

    auto* controls = new QGridLayout();
    controls->setHorizontalSpacing(12);
    controls->setVerticalSpacing(10);
    auto* name = new QLineEdit(this);
    name->setPlaceholderText(QStringLiteral("Nome do cliente *"));
    controls->addWidget(name, 0, 0);
    auto* nuit = new QLineEdit(QStringLiteral("400 123 456"), this);
    // The second field carries the "error" property, so a normal and an error-marked field appear
    // side by side.
    nuit->setProperty("error", true);
    controls->addWidget(nuit, 0, 1);
    auto* combo = new QComboBox(this);
    combo->addItems(
        {QStringLiteral("Confortável"), QStringLiteral("Compacta"), QStringLiteral("Espaçosa")});
    controls->addWidget(combo, 0, 2);
    auto* check = new QCheckBox(QStringLiteral("Cliente ativo"), this);
    check->setChecked(true);
    controls->addWidget(check, 1, 0);
    auto* slider = new QSlider(Qt::Horizontal, this);
    // 60 within QSlider's default range of 0 to 99.
    slider->setValue(60);
    controls->addWidget(slider, 1, 1);
    auto* progress = new QProgressBar(this);
    // 40 within QProgressBar's default range of 0 to 100.
    progress->setValue(40);
    controls->addWidget(progress, 1, 2);
    page->addLayout(controls);

    // The buttons are aligned to the end of the group.
    auto* buttons = new EqualButtonGroup(WrapAlignment::end, this);
    buttons->addButton(new QPushButton(QStringLiteral("Cancelar"), this));
    auto* proceed = new QPushButton(QStringLiteral("Continuar"), this);
    // "filled" makes the second button the primary one.
    proceed->setProperty("kind", "filled");
    buttons->addButton(proceed);
    auto* icon = new QToolButton(this);
    icon->setIcon(iconOf(mdl2Icon(0xE713), t.ink2, 19));
    icon->setToolTip(QStringLiteral("Definições"));
    // The form's own inputs: money, a display date and the shared drop-down look.
    auto* money = new QLineEdit(moneyFieldText(8500000), this);
    // The money field gets the shared money formatter on top of its preformatted initial text.
    FormattedInput::attach(money, MoneyInputFormatter::instance());
    auto* date = new QLineEdit(QStringLiteral("17/05/1990"), this);
    date->setReadOnly(true);
    auto* dropdown = new AppDropdownBox(this);
    dropdown->setLeadingIcon(fluentIcon(QStringLiteral("Person24Regular")));
    dropdown->addItems({QStringLiteral("Feminino"), QStringLiteral("Masculino")});
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(12);
    buttonRow->addWidget(icon);
    // After the icon, the form grid and the button group share the row's width 3 : 2.
    buttonRow->addWidget(new FieldGrid({money, date, dropdown}, 3, 12, 14, this), 3);
    buttonRow->addWidget(buttons, 2);
    page->addLayout(buttonRow);

    auto* lower = new QHBoxLayout();
    lower->setSpacing(16);
    // The last entry has an empty value, to show how a blank detail appears.
    auto* details =
        new DetailFields({{QStringLiteral("Cliente"), QStringLiteral("Amélia Macuácua")},
                          {QStringLiteral("Montante"), QStringLiteral("85.000,00 MT")},
                          {QStringLiteral("Prazo"), QStringLiteral("12 meses")},
                          {QStringLiteral("Garantia"), QString()}},
                         this);
    lower->addWidget(new FluentSurface(details, 16, this), 1);
    // A gradient side bar, shown next to one from default visuals.
    BrandVisuals gradient;
    gradient.sidebarStyle = QStringLiteral("Gradiente");
    gradient.sidebarGradient = QStringLiteral("Moçambique");
    lower->addWidget(new SidebarSample(SidebarSkin::of(gradient, t.primary, t.dark), this), 0,
                     Qt::AlignTop);
    lower->addWidget(new SidebarSample(SidebarSkin::of(BrandVisuals{}, t.primary, t.dark), this), 0,
                     Qt::AlignTop);
    page->addLayout(lower);

    // The trailing stretch keeps every section at the top of the page.
    page->addStretch(1);
}
