/*
 * Turns working-copy settings into what the settings screen previews: the appearance mock-up and
 * the regional format examples. appearancePreviewValues resolves colours, theme, font, spacing and
 * the sidebar skin into an AppearancePreviewValues, and AppearancePreview paints a fixed sample
 * screen from it. SettingsAppearancePanel keeps the serialized inputs it last painted from and
 * recomputes the values only when they change. Restoring the appearance goes through a
 * confirmation dialog, and the regional panel fills four labels from regionalExamples, changing
 * only those whose text differs.
 */
#include "features/settings/presentation/settings_previews.h"
#include "theme/app_theme.h"
#include "theme/brand.h"
#include "theme/design_tokens.h"
#include "theme/sidebar_skin.h"
#include "core/async/detached.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_blocks.h"
#include "features/settings/presentation/settings_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/wrap_layout.h"

namespace {

// Missing and null values give the fallback, but a present empty string is returned as "", not as
// the fallback.
QString text(const Json& settings, const char* key, const QString& fallback = {}) {
    if (!settings.contains(key) || settings[key].is_null()) {
        return fallback;
    }
    return textForm(settings[key]);
}

// A missing or unreadable value counts as 100 percent: "90" gives 0.9, and absent gives 1.0.
double percentOf(const Json& settings, const char* key) {
    const std::optional<double> number = settingNumber(text(settings, key));
    return number.value_or(100.0) / 100.0;
}

// Draws three 10 px circles whose left edges are 16 px apart, starting at `at`.
void dots(QPainter& painter, QPointF at) {
    const QColor colors[] = {QColor(0xFF5F57), QColor(0xFEBC2E), QColor(0x28C840)};
    for (const QColor& color : colors) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(at, QSizeF(10, 10)));
        at.rx() += 16;
    }
}

} // namespace

// Colours that are missing or unreadable use the fixed values passed to parseBrandColor. The theme
// is dark for "Escuro", follows screenDark for "Sistema", and is light for anything else. Text on
// primary turns black when the primary's luminance is above 0.5. Density gives 10 or 20 px of
// spacing, or 14 for any other value.
AppearancePreviewValues appearancePreviewValues(const Json& settings, bool screenDark) {
    AppearancePreviewValues v;
    v.primary = AppleColors::snapAccent(
        parseBrandColor(text(settings, "primaryColor"), QColor::fromRgba(0xFF007AFF)));
    v.accent = AppleColors::snapAccent(
        parseBrandColor(text(settings, "accentColor"), QColor::fromRgba(0xFFFF9500)));
    const QString theme = text(settings, "theme");
    v.dark = theme == QLatin1String("Escuro") || (theme == QLatin1String("Sistema") && screenDark);
    v.scale = percentOf(settings, "fontScale");
    v.family = resolveFontFamily(text(settings, "fontFamily"));
    v.onPrimary = relativeLuminance(v.primary) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    v.card = v.dark ? QColor(0x1C1C1E) : QColor(Qt::white);
    v.line = v.dark ? QColor(0x38383A) : QColor(0xE5E5EA);
    v.ink = v.dark ? QColor(0xF5F5F7) : QColor(0x1D1D1F);
    v.muted = v.dark ? QColor(0x98989D) : QColor(0x6E6E73);
    v.soft = QColor::fromRgba(v.dark ? 0x2E787880 : 0x14787880);
    const QString density = text(settings, "density");
    v.spacing = density == QLatin1String("Compacta")    ? 10
                : density == QStringLiteral("Espaçosa") ? 20
                                                        : 14;
    v.name = text(settings, "tradeName").trimmed();
    BrandVisuals visuals;
    visuals.sidebarStyle = text(settings, "sidebarStyle", QStringLiteral("Sistema"));
    visuals.sidebarColor = AppleColors::snapAccent(
        parseBrandColor(text(settings, "sidebarColor"), QColor::fromRgba(0xFF007AFF)));
    visuals.sidebarGradient = text(settings, "sidebarGradient", QStringLiteral("Oceano"));
    visuals.sidebarIntensity = percentOf(settings, "sidebarIntensity");
    v.skin = SidebarSkin::of(visuals, v.primary, v.dark);
    return v;
}

AppearancePreview::AppearancePreview(AppearancePreviewValues values, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)) {
    setObjectName(QStringLiteral("appearance-preview"));
    setMinimumHeight(300);
}

void AppearancePreview::setValues(AppearancePreviewValues values) {
    m_values = std::move(values);
    update();
}

// Sizes are scaled and rounded, with at least 1 px: 13 at scale 0.9 is 11.7, which gives 12 px.
// Scaled sizes of 20 or more get tighter letter spacing.
QFont AppearancePreview::font(double size, int weight) const {
    QFont f = m_values.family ? QFont(*m_values.family) : QWidget::font();
    f.setPixelSize(std::max(1, int(std::lround(size * m_values.scale))));
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, size * m_values.scale >= 20 ? -0.5 : -0.1);
    return f;
}

// Insetting by 0.4 keeps the final 0.8-wide border stroke inside the widget. Everything is clipped
// to the rounded window shape. In the wide layout a 170 px sidebar is painted first and the
// content starts after it. The narrow layout draws the dots in the content area instead.
void AppearancePreview::paintEvent(QPaintEvent*) {
    const AppearancePreviewValues& v = m_values;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF window = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    const QPainterPath shape = FluentTokens::shape(window, 14);
    p.setClipPath(shape);
    p.fillPath(shape, v.dark ? QColor(0x0B0B0D) : QColor(0xF5F5F7));
    double contentLeft = 0;
    if (wide()) {
        const QRectF bar(0, 0, 170, height());
        if (v.skin.gradient) {
            p.fillRect(bar, v.skin.gradient->over(bar));
        } else {
            p.fillRect(bar, v.skin.background.value_or(v.card));
        }
        p.setPen(QPen(v.line, 0.8));
        p.drawLine(bar.topRight(), bar.bottomRight());
        dots(p, {10, 12});
        p.setPen(v.skin.foreground);
        p.setFont(font(13, 700));
        // A blank trade name, including one that is only spaces because it was trimmed, shows the
        // fixed placeholder name.
        const QString name = v.name.isEmpty() ? QStringLiteral("Instituição") : v.name;
        const QRectF nameRect(14, 36, 146, 20 * v.scale);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(name, Qt::ElideRight, int(nameRect.width())));
        double y = nameRect.bottom() + 8;
        const QStringList items = {QStringLiteral("Início"), QStringLiteral("Carteira de crédito"),
                                   QStringLiteral("Clientes"), QStringLiteral("Simulador")};
        const QStringList icons = {
            QStringLiteral("Home24Regular"), QStringLiteral("Wallet24Regular"),
            QStringLiteral("People24Regular"), QStringLiteral("Calculator24Regular")};
        for (int i = 0; i < items.size(); ++i) {
            // The second menu item is always shown selected, so the skin's selected fill is
            // visible in the preview.
            const bool selected = i == 1;
            const QRectF row(10, y, 150, 28);
            if (selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(v.skin.selectedFill);
                p.drawRoundedRect(row, 8, 8);
            }
            p.drawPixmap(QPointF(row.left() + 8, row.top() + 7),
                         iconPixmap(fluentIcon(icons[i]), 14, v.skin.iconColor));
            p.setPen(v.skin.foreground);
            p.setFont(font(12.5, selected ? 600 : 400));
            const QRectF label(row.left() + 30, row.top(), row.width() - 38, row.height());
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(items[i], Qt::ElideRight, int(label.width())));
            y += 30;
        }
        contentLeft = 170;
    }
    const double inset = v.spacing + 4;
    double x = contentLeft + inset;
    double y = inset;
    const double right = width() - inset;
    if (!wide()) {
        dots(p, {x, y});
        y += 10 + v.spacing;
    }
    p.setPen(v.ink);
    p.setFont(font(22, 700));
    QFontMetricsF fm(p.font());
    p.drawText(QPointF(x, y + fm.ascent()), QStringLiteral("Carteira de crédito"));
    y += fm.height() + 2;
    p.setPen(v.muted);
    p.setFont(font(13, 400));
    fm = QFontMetricsF(p.font());
    p.drawText(QPointF(x, y + fm.ascent()), QStringLiteral("248 clientes · 18 pedidos em análise"));
    y += fm.height() + v.spacing;

    p.setFont(font(13, 600));
    fm = QFontMetricsF(p.font());
    // Each button is 28 px wider than its label and 30 px tall. It returns its right edge so the
    // next button can start 8 px after it.
    const auto button = [&](double left, const QString& label, const QColor& fill,
                            const QColor& ink) {
        const QRectF r(left, y, fm.horizontalAdvance(label) + 28, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(FluentTokens::shape(r, 10));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, label);
        return r.right();
    };
    const double after = button(x, QStringLiteral("Novo pedido"), v.primary, v.onPrimary);
    button(after + 8, QStringLiteral("Exportar"), v.soft, v.dark ? v.ink : v.primary);
    y += 30 + v.spacing;

    const QRectF card(x, y, right - x, 56);
    p.setBrush(v.card);
    p.setPen(QPen(v.line, 0.8));
    p.drawPath(FluentTokens::shape(card, 12));
    const QRectF avatar(card.left() + 12, card.center().y() - 14, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(v.primary, 0.14));
    p.drawEllipse(avatar);
    p.setPen(v.primary);
    p.setFont(font(10, 600));
    p.drawText(avatar, Qt::AlignCenter, QStringLiteral("AN"));
    const QString pill = QStringLiteral("Em análise");
    p.setFont(font(11, 600));
    QFontMetricsF pm(p.font());
    // The pill is right-aligned 12 px inside the card and vertically centred, with 16 px of
    // horizontal and 6 px of vertical padding around the text.
    const QRectF pillRect(card.right() - 12 - pm.horizontalAdvance(pill) - 16,
                          card.center().y() - (pm.height() + 6) / 2,
                          pm.horizontalAdvance(pill) + 16, pm.height() + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(v.accent, 0.16));
    p.drawRoundedRect(pillRect, pillRect.height() / 2, pillRect.height() / 2);
    p.setPen(v.accent);
    p.drawText(pillRect, Qt::AlignCenter, pill);
    const double textLeft = avatar.right() + 10;
    // The name and order lines fill the space between the avatar plus 10 px and the pill minus 8
    // px. The name is elided to fit.
    const double textWidth = pillRect.left() - 8 - textLeft;
    p.setPen(v.ink);
    p.setFont(font(13, 600));
    fm = QFontMetricsF(p.font());
    p.drawText(QRectF(textLeft, card.top() + 9, textWidth, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(QStringLiteral("ANA NHANTUMBO"), Qt::ElideRight, textWidth));
    p.setPen(v.muted);
    p.setFont(font(11.5, 400));
    QFontMetricsF sm(p.font());
    p.drawText(QRectF(textLeft, card.top() + 11 + fm.height(), textWidth, sm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pedido #EMP-0154"));
    // Clipping is turned off so the border stroke is not cut in half by the shape it outlines.
    p.setClipping(false);
    p.setPen(QPen(v.line, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

namespace {

// The settings the appearance mock-up paints from, so it repaints only when one of them changed.
Json appearanceInputs(const Json& settings, bool dark) {
    // Missing keys are stored as null, so adding or removing a key also counts as a change. Dark
    // is included because the "Sistema" theme depends on it.
    Json inputs = Json::object();
    for (const char* key :
         {"primaryColor", "accentColor", "theme", "fontScale", "fontFamily", "density", "tradeName",
          "sidebarStyle", "sidebarColor", "sidebarGradient", "sidebarIntensity"}) {
        inputs[key] = settings.value(key, Json());
    }
    inputs["dark"] = dark;
    return inputs;
}

} // namespace

// The reset button must exist before the base class is built, so an immediately called lambda
// creates it. Using the screen as the connection context removes the connection when the screen is
// destroyed.
SettingsAppearancePanel::SettingsAppearancePanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Pré-visualização da interface"),
                        [&screen] {
                            auto* reset = new QPushButton(QStringLiteral("Restaurar padrão"));
                            reset->setObjectName(QStringLiteral("appearance-reset"));
                            reset->setProperty("kind", QStringLiteral("subtle"));
                            reset->setIcon(iconOf(fluentIcon(QStringLiteral("ArrowReset24Regular")),
                                                  activeTokens().primary, 16));
                            QObject::connect(reset, &QPushButton::clicked, &screen,
                                             [&screen] { screen.startRestoreAppearance(); });
                            return reset;
                        }()),
      m_screen(screen) {
    const ThemeTokens& tokens = activeTokens();
    body()->setSpacing(10);
    m_preview = new AppearancePreview(
        appearancePreviewValues(screen.controller().workingCopy(), tokens.dark));
    // Storing the inputs now means a refresh() with unchanged settings does nothing.
    m_preview->setProperty(
        "inputs", QString::fromStdString(
                      appearanceInputs(screen.controller().workingCopy(), tokens.dark).dump()));
    body()->addWidget(m_preview);
    auto* caption = settingsTextLabel(QStringLiteral("Cores do sistema Apple, cantos contínuos e "
                                                     "contraste do texto ajustado "
                                                     "automaticamente."),
                                      12, 400, tokens.scheme.onSurfaceVariant);
    body()->addWidget(caption);
}

// Compares the serialized inputs. Equal text skips both the value computation and the repaint.
void SettingsAppearancePanel::refresh() {
    const bool dark = activeTokens().dark;
    const Json& working = m_screen.controller().workingCopy();
    const QString inputs = QString::fromStdString(appearanceInputs(working, dark).dump());
    if (m_preview->property("inputs").toString() == inputs) {
        return;
    }
    m_preview->setProperty("inputs", inputs);
    m_preview->setValues(appearancePreviewValues(working, dark));
}

void InstitutionSettingsView::startRestoreAppearance() {
    detached(restoreAppearanceAsked(), QStringLiteral("appearance reset"));
}

// The confirmation is awaited, and the controller can be destroyed in the meantime; the QPointer
// turns that case into a no-op. Branding is re-applied from the restored working copy only when
// the user confirmed.
QCoro::Task<> InstitutionSettingsView::restoreAppearanceAsked() {
    QPointer<InstitutionSettingsController> controller(&m_controller);
    const bool confirmed =
        co_await confirm(QStringLiteral("Restaurar aparência padrão?"),
                         QStringLiteral("A personalização voltará ao padrão no rascunho. Guarde "
                                        "para aplicar."),
                         QStringLiteral("Restaurar padrão"));
    if (confirmed && controller) {
        controller->restoreAppearance();
        applySettingsBranding(controller->workingCopy());
    }
}

// Formats a fixed sample date, amount and phone number in the chosen formats. "dd/MM/yyyy" and
// "Vírgula" select their forms; any other value gets the alternative. A missing currency still
// leaves the space after the amount.
RegionalExamples regionalExamples(const Json& settings) {
    RegionalExamples e;
    e.date = text(settings, "dateFormat") == QLatin1String("dd/MM/yyyy")
                 ? QStringLiteral("20/09/2026")
                 : QStringLiteral("2026-09-20");
    e.money = (text(settings, "decimalSeparator") == QStringLiteral("Vírgula")
                   ? QStringLiteral("25.000,50")
                   : QStringLiteral("25,000.50")) +
              QLatin1Char(' ') + text(settings, "currency");
    e.phone = text(settings, "phonePrefix") + QStringLiteral(" 84 123 4567");
    e.timezone = text(settings, "timezone");
    return e;
}

SettingsRegionalPanel::SettingsRegionalPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Exemplo dos formatos seleccionados")), m_screen(screen) {
    const ThemeTokens& tokens = activeTokens();
    auto* examples = new QWidget();
    auto* wrap = new WrapLayout(examples, 28, 16);
    const auto example = [&](const QString& label, const QString& name) {
        auto* box = new QWidget();
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(settingsTextLabel(label, 11, 400, tokens.muted));
        auto* shown = settingsTextLabel(QString(), 16, 600, tokens.ink, false);
        shown->setObjectName(name);
        column->addWidget(shown);
        wrap->addWidget(box);
        return shown;
    };
    m_date = example(QStringLiteral("Data"), QStringLiteral("regional-date"));
    m_money = example(QStringLiteral("Valor monetário"), QStringLiteral("regional-money"));
    m_phone = example(QStringLiteral("Telefone"), QStringLiteral("regional-phone"));
    m_timezone = example(QStringLiteral("Fuso horário"), QStringLiteral("regional-timezone"));
    body()->addWidget(examples);
}

// Setting only the labels whose text changed avoids needless relayout and repaint while other
// fields are typed.
void SettingsRegionalPanel::refresh() {
    const RegionalExamples examples = regionalExamples(m_screen.controller().workingCopy());
    const auto set = [](QLabel* label, const QString& text) {
        if (label->text() != text) {
            label->setText(text);
        }
    };
    set(m_date, examples.date);
    set(m_money, examples.money);
    set(m_phone, examples.phone);
    set(m_timezone, examples.timezone);
}
