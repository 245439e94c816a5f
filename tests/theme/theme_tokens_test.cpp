/*
 * Checks themeTokens, which builds ThemeTokens from a brightness, a BrandPalette and BrandVisuals,
 * along with what is made from those tokens: the style sheet from themeStyleSheet, the QPalette
 * from themePalette and the font from themeFont. Brand colours travel only in the palette, so the
 * style-sheet text changes with brightness and density but not with brand colour or font scale.
 * The ThemeController tests set the shared themeMode, brandPalette and visuals, and check that
 * activeTokens, the application palette and the installed style sheet follow. Each of those tests
 * creates a BrandStateGuard before it changes shared state.
 */
#include "theme/app_theme.h"
#include "theme/brand_state_guard.h"
#include "theme/design_tokens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Colours are compared as packed ARGB, so a failure prints one hex value and two colours with
// equal channels match even if their QColor specs differ.
QRgb argb(const QColor& color) {
    return color.rgba();
}

// The palette has only primary set. The default primary and the empty visuals are the baseline
// that most tests compare against.
ThemeTokens tokensFor(Brightness brightness, QRgb primary = 0xFF007AFF, BrandVisuals visuals = {}) {
    BrandPalette palette;
    palette.primary = QColor::fromRgba(primary);
    return themeTokens(brightness, palette, visuals);
}

} // namespace

// The alpha byte is part of each expected value. Light fill is a translucent grey and light
// fieldEdge is fully transparent, and dark soft is the primary at alpha 0x38 while light soft is
// an opaque tint.
TEST(ThemeTokensTest, BuilderColoursForBothBrightnesses) {
    const ThemeTokens light = tokensFor(Brightness::Light);
    const ThemeTokens dark = tokensFor(Brightness::Dark);
    struct Row {
        const char* name;
        QColor light, dark;
        QRgb wantLight, wantDark;
    };
    const Row rows[] = {
        {"bg", light.bg, dark.bg, 0xFFF5F5F7, 0xFF0B0B0D},
        {"surface", light.surface, dark.surface, 0xFFFFFFFF, 0xFF1C1C1E},
        {"line", light.line, dark.line, 0xFFE5E5EA, 0xFF38383A},
        {"ink", light.ink, dark.ink, 0xFF1D1D1F, 0xFFF5F5F7},
        {"ink2", light.ink2, dark.ink2, 0xFF3A3A3C, 0xFFD1D1D6},
        {"muted", light.muted, dark.muted, 0xFF6E6E73, 0xFF98989D},
        {"fill", light.fill, dark.fill, 0x14787880, 0x2E787880},
        {"field", light.field, dark.field, 0xFFF2F2F7, 0x3D767680},
        {"fieldEdge", light.fieldEdge, dark.fieldEdge, 0x00000000, 0x12FFFFFF},
        {"elevated", light.elevated, dark.elevated, 0xFFFFFFFF, 0xFF2C2C2E},
        {"accent", light.accent, dark.accent, 0xFFFF9500, 0xFFFF9500},
        {"accentText", light.accentText, dark.accentText, 0xFF007AFF, 0xFF4DA2FF},
        {"soft", light.soft, dark.soft, 0xFFE3F0FF, 0x38007AFF},
        {"secondary", light.scheme.secondary, dark.scheme.secondary, 0xFF1D1D1F, 0xFFD1D1D6},
        {"onSecondary", light.scheme.onSecondary, dark.scheme.onSecondary, 0xFFFFFFFF, 0xFF0B0B0D},
        {"tertiaryContainer", light.scheme.tertiaryContainer, dark.scheme.tertiaryContainer,
         0xFFFFF4E5, 0x2EFF9500},
        {"onTertiaryContainer", light.scheme.onTertiaryContainer, dark.scheme.onTertiaryContainer,
         0xFFC25E00, 0xFFFF9500},
        {"errorContainer", light.scheme.errorContainer, dark.scheme.errorContainer, 0xFFFFECEB,
         0x33FF3B30},
        {"onErrorContainer", light.scheme.onErrorContainer, dark.scheme.onErrorContainer,
         0xFFD70015, 0xFFFF6961},
        {"surfaceContainerLow", light.scheme.surfaceContainerLow, dark.scheme.surfaceContainerLow,
         0xFFF5F5F7, 0xFF1C1C1E},
        {"surfaceContainer", light.scheme.surfaceContainer, dark.scheme.surfaceContainer,
         0xFFF0F0F3, 0xFF2C2C2E},
        {"surfaceContainerHigh", light.scheme.surfaceContainerHigh,
         dark.scheme.surfaceContainerHigh, 0xFFE9E9EE, 0xFF323235},
        {"surfaceContainerHighest", light.scheme.surfaceContainerHighest,
         dark.scheme.surfaceContainerHighest, 0xFFE5E5EA, 0xFF3A3A3C},
        {"outline", light.scheme.outline, dark.scheme.outline, 0xFFC7C7CC, 0xFF545458},
        {"outlineVariant", light.scheme.outlineVariant, dark.scheme.outlineVariant, 0xFFE5E5EA,
         0xFF38383A},
        {"inverseSurface", light.scheme.inverseSurface, dark.scheme.inverseSurface, 0xFF1D1D1F,
         0xFFF5F5F7},
        {"onInverseSurface", light.scheme.onInverseSurface, dark.scheme.onInverseSurface,
         0xFFFFFFFF, 0xFF1D1D1F},
        {"inversePrimary", light.scheme.inversePrimary, dark.scheme.inversePrimary, 0xFF66AFFF,
         0xFF007AFF},
        {"surfaceDim", light.scheme.surfaceDim, dark.scheme.surfaceDim, 0xFFF5F5F7, 0xFF0B0B0D},
        {"surfaceTint", light.scheme.surfaceTint, dark.scheme.surfaceTint, 0x00000000, 0x00000000},
    };
    // Light and dark are checked on their own lines, so a failure names both the role and the
    // brightness.
    for (const Row& row : rows) {
        EXPECT_EQ(argb(row.light), row.wantLight) << row.name << " light";
        EXPECT_EQ(argb(row.dark), row.wantDark) << row.name << " dark";
    }
    EXPECT_TRUE(dark.dark);
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(argb(light.scheme.error), 0xFFFF3B30u);
}

// The state colours took over from values the screens wrote out; each must keep the value the
// screens showed, in the light and the dark theme alike.
TEST(ThemeTokensTest, StatusColoursKeepTheValuesTheScreensShowed) {
    // A pointer to a StatusColors member lets one table cover every field. The expression
    // status.*c.member reads that field from the tokens.
    struct Case {
        const char* name;
        QColor StatusColors::*member;
        QRgb light;
        QRgb dark;
    };
    const Case cases[] = {
        {"success", &StatusColors::success, 0xFF34C759, 0xFF34C759},
        {"successStrong", &StatusColors::successStrong, 0xFF248A3D, 0xFF248A3D},
        {"caution", &StatusColors::caution, 0xFFFFCC00, 0xFFFFCC00},
        {"warning", &StatusColors::warning, 0xFFFF9500, 0xFFFF9500},
        {"warningStrong", &StatusColors::warningStrong, 0xFFC25E00, 0xFFC25E00},
        {"danger", &StatusColors::danger, 0xFFFF3B30, 0xFFFF3B30},
        {"dangerStrong", &StatusColors::dangerStrong, 0xFFD70015, 0xFFD70015},
        {"info", &StatusColors::info, 0xFF007AFF, 0xFF007AFF},
        {"neutral", &StatusColors::neutral, 0xFF8E8E93, 0xFF8E8E93},
        {"complete", &StatusColors::complete, 0xFF5E5CE6, 0xFF5E5CE6},
    };
    // Another brand colour must not move them.
    const ThemeTokens light = tokensFor(Brightness::Light, 0xFFAF52DE);
    // Both sets are built with a purple primary, so any leak of the brand colour into the status
    // colours would show.
    const ThemeTokens dark = tokensFor(Brightness::Dark, 0xFFAF52DE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(argb(light.status.*c.member), c.light);
        EXPECT_EQ(argb(dark.status.*c.member), c.dark);
        // QColor's == also compares the colour spec, so the colour must be built the way fromRgba
        // builds it. statusColors(true) must give the dark values by itself, without building
        // tokens first.
        EXPECT_EQ(light.status.*c.member, QColor::fromRgba(c.light)); // and the same colour model as before
        EXPECT_EQ(statusColors(true).*c.member, QColor::fromRgba(c.dark));
    }
    // The danger colour is the scheme's error colour.
    EXPECT_EQ(light.status.danger, light.scheme.error);
    EXPECT_EQ(dark.status.danger, dark.scheme.error);
}

// onPrimary follows the primary's luminance: yellow takes black text and blue takes white.
TEST(ThemeTokensTest, TextOnColouredSurfacesFollowsLuminance) {
    EXPECT_EQ(argb(tokensFor(Brightness::Light, 0xFFFFCC00).onPrimary), 0xFF000000u);
    EXPECT_EQ(argb(tokensFor(Brightness::Light, 0xFF007AFF).onPrimary), 0xFFFFFFFFu);

    // The same rule applies to the tertiary colour, which is taken from accentColor: a yellow
    // accent gives black onTertiary even in dark mode. The default accent, at about 0.43
    // luminance, keeps white, so 0.43 lies on the white side of the switch.
    BrandVisuals yellowAccent;
    yellowAccent.accentColor = QColor::fromRgba(0xFFFFCC00);
    EXPECT_EQ(argb(tokensFor(Brightness::Dark, 0xFF007AFF, yellowAccent).scheme.onTertiary),
              0xFF000000u);
    // The default accent has a relative luminance of about 0.43.
    EXPECT_NEAR(relativeLuminance(QColor::fromRgba(0xFFFF9500)), 0.43, 0.01);
    EXPECT_EQ(argb(tokensFor(Brightness::Dark).scheme.onTertiary), 0xFFFFFFFFu);

    // A light primary puts black text on filled buttons.
    const ThemeTokens yellow = tokensFor(Brightness::Light, 0xFFFFCC00);
    // The filled-button rule names palette roles rather than colours. The black text therefore
    // reaches the button through HighlightedText in themePalette.
    const QString sheet = themeStyleSheet(yellow);
    EXPECT_TRUE(
        sheet.contains(QStringLiteral("QPushButton[kind=\"filled\"] { background: "
                                      "palette(highlight); color: palette(highlighted-text); }")));
    EXPECT_EQ(argb(themePalette(yellow).color(QPalette::Highlight)), 0xFFFFCC00u);
    EXPECT_EQ(argb(themePalette(yellow).color(QPalette::HighlightedText)), 0xFF000000u);
}

// For each brightness, two brand colours must produce the same style-sheet text; only the palettes
// differ.
TEST(ThemeTokensTest, TheStyleSheetTextDoesNotDependOnTheBrandColours) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        const ThemeTokens blue = tokensFor(brightness, 0xFF007AFF);
        const ThemeTokens green = tokensFor(brightness, 0xFF1E7F4F);
        EXPECT_EQ(themeStyleSheet(blue), themeStyleSheet(green));
        // The colours travel in the palette instead, state shades included.
        const QPalette palette = themePalette(green);
        // Link carries accentText and LinkVisited the soft tint, so sheet rules can reach these
        // colours by role.
        EXPECT_EQ(palette.color(QPalette::Highlight), green.primary);
        EXPECT_EQ(palette.color(QPalette::Link), green.accentText);
        EXPECT_EQ(palette.color(QPalette::LinkVisited), green.soft);
        // The pressed shades of the primary are worked out ahead of time into Mid and Light.
        // overlay returns an empty optional only for Idle, and Pressed gives a value, as the
        // overlay test shows.
        EXPECT_EQ(palette.color(QPalette::Mid),
                  *ThemeTokens::overlay(green.primary, ThemeTokens::State::Pressed));
        EXPECT_EQ(palette.color(QPalette::Light),
                  overlaid(green.primary, Qt::white, ThemeTokens::State::Pressed));
        EXPECT_NE(palette, themePalette(blue));
    }
    EXPECT_NE(themeStyleSheet(tokensFor(Brightness::Light)),
              themeStyleSheet(tokensFor(Brightness::Dark)));
}

// Density names map as follows: Compacta gives (-2, -2), Espaçosa gives (1, 1), and Confortável or
// any unknown name gives (0, 0).
TEST(ThemeTokensTest, DensityFollowsTheVisualsButNotButtonsOrFields) {
    const auto densityOf = [](const char* name) {
        BrandVisuals visuals;
        visuals.density = QString::fromUtf8(name);
        return tokensFor(Brightness::Light, 0xFF007AFF, visuals).density;
    };
    EXPECT_EQ(densityOf("Compacta"), (VisualDensity{-2, -2}));
    EXPECT_EQ(densityOf("Espaçosa"), (VisualDensity{1, 1}));
    EXPECT_EQ(densityOf("Confortável"), (VisualDensity{0, 0}));
    EXPECT_EQ(densityOf("qualquer"), (VisualDensity{0, 0}));

    BrandVisuals compact;
    compact.density = QStringLiteral("Compacta");
    // Each density step moves list-row padding by 2 px. Standard is 6px 10px, so the two steps
    // down of Compacta give 2px 6px, and the one step up of Espaçosa gives 8px 12px in the
    // controller test.
    const QString compactSheet = themeStyleSheet(tokensFor(Brightness::Light, 0xFF007AFF, compact));
    const QString standardSheet = themeStyleSheet(tokensFor(Brightness::Light));
    EXPECT_NE(compactSheet, standardSheet);
    // List rows shrink; buttons and fields keep their 48-pixel height (30 + 2 * 9, 38 + 2 * 5).
    EXPECT_TRUE(compactSheet.contains(
        QStringLiteral("QListView::item, QTreeView::item { padding: 2px 6px;")));
    EXPECT_TRUE(standardSheet.contains(
        QStringLiteral("QListView::item, QTreeView::item { padding: 6px 10px;")));
    // Button and field rules carry the same padding and minimum height in both sheets.
    for (const QString& sheet : {compactSheet, standardSheet}) {
        EXPECT_TRUE(sheet.contains(QStringLiteral("padding: 9px 18px; min-height: 30px;")));
        EXPECT_TRUE(sheet.contains(QStringLiteral("padding: 4px 13px; min-height: 38px;")));
    }
}

// fontScale multiplies the sizes of the text styles: bodyMedium goes from 14 to 16.8 and
// displaySmall from 34 to 40.8. Weights and colours stay the same, and the pixel size of themeFont
// must be a whole number, here 17.
TEST(ThemeTokensTest, FontScaleScalesTheTypographyOnly) {
    BrandVisuals scaled;
    scaled.fontScale = 1.2;
    const ThemeTokens t = tokensFor(Brightness::Light, 0xFF007AFF, scaled);
    EXPECT_DOUBLE_EQ(t.text.bodyMedium.size, 14 * 1.2);
    EXPECT_DOUBLE_EQ(t.text.displaySmall.size, 34 * 1.2);
    EXPECT_EQ(t.text.displaySmall.weight, 700);
    EXPECT_EQ(t.text.bodySmall.color, t.muted);
    EXPECT_EQ(t.text.titleLarge.color, t.ink);
    EXPECT_EQ(themeFont(t).pixelSize(), 17);
    // Component texts have fixed sizes: the style sheet does not change with the scale.
    EXPECT_EQ(themeStyleSheet(t), themeStyleSheet(tokensFor(Brightness::Light)));
}

// The brand family is kept as an optional and reaches both the application font and each text
// style through font(family). Without a brand family the optional stays empty.
TEST(ThemeTokensTest, BrandFontAppliesToAllText) {
    BrandVisuals inter;
    inter.fontFamily = QStringLiteral("Inter");
    const ThemeTokens t = tokensFor(Brightness::Light, 0xFF007AFF, inter);
    ASSERT_TRUE(t.fontFamily.has_value());
    EXPECT_EQ(*t.fontFamily, QStringLiteral("Inter"));
    EXPECT_EQ(themeFont(t).families().value(0), QStringLiteral("Inter"));
    EXPECT_EQ(t.text.headlineSmall.font(t.fontFamily).families().value(0), QStringLiteral("Inter"));
    EXPECT_FALSE(tokensFor(Brightness::Light).fontFamily.has_value());
}

// Light fields keep a 1px border at zero alpha, so the border still counts in their size. Focus
// draws 2px in the BrightText role, which holds the primary at alpha 191 (0.75 × 255 rounded
// down). Fields flagged with the error property use the danger red at 0.65 opacity.
TEST(ThemeTokensTest, LightFieldsShowAnOutlineOnlyOnFocusAndError) {
    const QString sheet = themeStyleSheet(tokensFor(Brightness::Light));
    EXPECT_TRUE(sheet.contains(
        QStringLiteral("border: 1px solid rgba(0, 0, 0, 0.000); border-radius: 10px;")));
    EXPECT_TRUE(sheet.contains(
        QStringLiteral("QComboBox:focus { border: 2px solid palette(bright-text);")));
    EXPECT_EQ(argb(themePalette(tokensFor(Brightness::Light)).color(QPalette::BrightText)),
              qRgba(0, 122, 255, 191));
    EXPECT_TRUE(sheet.contains(
        QStringLiteral("*[error=\"true\"] { border: 1px solid rgba(255, 59, 48, 0.650); }")));
}

// Only alpha is compared: 0.1 for pressed, 0.04 for hovered, 0.06 for focused, and no overlay at
// all for idle.
TEST(ThemeTokensTest, OverlayByInteractionState) {
    using State = ThemeTokens::State;
    EXPECT_EQ(ThemeTokens::overlay(Qt::black, State::Pressed)->alphaF(),
              withOpacity(Qt::black, 0.1).alphaF());
    EXPECT_EQ(ThemeTokens::overlay(Qt::black, State::Hovered)->alphaF(),
              withOpacity(Qt::black, 0.04).alphaF());
    EXPECT_EQ(ThemeTokens::overlay(Qt::black, State::Focused)->alphaF(),
              withOpacity(Qt::black, 0.06).alphaF());
    EXPECT_FALSE(ThemeTokens::overlay(Qt::black, State::Idle).has_value());
    // fieldBorder takes its colour and width from the arguments, and its corner radius of 10
    // matches the 10px radius in the style sheet.
    const FieldBorder border = tokensFor(Brightness::Light).fieldBorder(Qt::red, 2);
    EXPECT_EQ(border.borderRadius()[2], 10.0);
    EXPECT_EQ(border.borderSide().width, 2.0);
}

// The controller is given a function that reports whether the platform is dark, and in System mode
// apply reads it. Flipping the captured flag and applying again switches the brightness. Later
// changes to themeMode, brandPalette and visuals reach activeTokens, the application palette and
// the style sheet without another apply.
TEST(ThemeControllerTest, FollowsModePaletteAndPlatform) {
    BrandStateGuard guard;
    bool platformDark = true;
    themeMode().setValue(ThemeMode::System);
    ThemeController controller([&platformDark] { return platformDark; });
    controller.apply();
    EXPECT_TRUE(activeTokens().dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF0B0B0Du);

    platformDark = false;
    controller.apply();
    EXPECT_FALSE(activeTokens().dark);

    themeMode().setValue(ThemeMode::Dark);
    EXPECT_TRUE(activeTokens().dark);

    auto palette = std::make_shared<BrandPalette>();
    palette->primary = QColor::fromRgba(0xFF34C759);
    brandPalette().setValue(palette);
    EXPECT_EQ(activeTokens().primary.rgba(), 0xFF34C759u);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), 0xFF34C759u);

    BrandVisuals spacious;
    spacious.density = QStringLiteral("Espaçosa");
    BrandStateGuard::setVisuals(spacious);
    EXPECT_EQ(activeTokens().density, (VisualDensity{1, 1}));
    EXPECT_TRUE(qApp->styleSheet().contains(
        QStringLiteral("QListView::item, QTreeView::item { padding: 8px 12px;")));
}

namespace {

// Controls whose style-sheet rules name brand colours: a filled button, a list with a selected
// row, a progress bar and a tab bar.
std::unique_ptr<QWidget> brandSample() {
    // The window is shown at a fixed size, so grabs of an open window and a fresh one have the
    // same dimensions and compare pixel for pixel. The kind property selects the filled-button
    // rule, and row 1 is selected so the selection colour is drawn.
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    auto* filled = new QPushButton(QStringLiteral("Guardar"));
    filled->setProperty("kind", "filled");
    column->addWidget(filled);
    auto* list = new QListWidget();
    list->addItems({QStringLiteral("Um"), QStringLiteral("Dois")});
    list->setCurrentRow(1);
    column->addWidget(list);
    auto* progress = new QProgressBar();
    progress->setValue(50);
    column->addWidget(progress);
    auto* tabs = new QTabBar();
    tabs->addTab(QStringLiteral("A"));
    tabs->addTab(QStringLiteral("B"));
    column->addWidget(tabs);
    window->resize(320, 360);
    window->show();
    return window;
}

} // namespace

// For each mode the brand colour changes while a window is open. The sheet text must stay the
// same, yet the open window must repaint to match, pixel for pixel, a window created after the
// change.
TEST(ThemeControllerTest, ABrandChangeRepaintsAnOpenWindowAsANewOne) {
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        BrandStateGuard guard;
        themeMode().setValue(mode);
        ThemeController controller([] { return false; });
        controller.apply();
        const QString sheet = qApp->styleSheet();
        auto open = brandSample();
        // Pending polish and paint events run here, before the window is grabbed.
        QCoreApplication::processEvents();
        const QImage before = open->grab().toImage();

        auto palette = std::make_shared<BrandPalette>();
        palette->primary = QColor::fromRgba(0xFF1E7F4F);
        brandPalette().setValue(palette);
        EXPECT_EQ(qApp->styleSheet(), sheet);
        QCoreApplication::processEvents();
        const QImage after = open->grab().toImage();
        auto fresh = brandSample();
        QCoreApplication::processEvents();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fresh->grab().toImage());
        // The filled button is painted in the new primary colour.
        auto* button = open->findChild<QPushButton*>();
        const QImage face = button->grab().toImage();
        // A point one eighth of the way across and halfway down lies on the button face, left of
        // the centred label, and must be exactly the new primary.
        EXPECT_EQ(face.pixel(face.width() / 8, face.height() / 2), 0xFF1E7F4Fu);
    }
}

// The default constructor reads the platform palette. Under the offscreen platform that palette is
// light, so the window colour is the light background from the table.
TEST(ThemeControllerTest, SystemModeReadsThePlatformPalette) {
    BrandStateGuard guard;
    themeMode().setValue(ThemeMode::System);
    ThemeController controller;
    // The offscreen platform's palette is light.
    EXPECT_EQ(controller.brightness(), Brightness::Light);
    controller.apply();
    EXPECT_FALSE(activeTokens().dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFF5F5F7u);
}
