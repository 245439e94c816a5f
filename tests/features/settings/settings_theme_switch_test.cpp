#include "settings_screen_support.h"

#include "theme/app_theme.h"
#include "theme/brand_state_guard.h"
#include "theme/design_tokens.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include <algorithm>
#include <string>

namespace {

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How legible a label is as painted on its window: the contrast between the colour most of its
// pixels have (the background behind it) and the pixel that stands out most from it (its text).
double paintedContrast(QWidget* label) {
    for (QWidget* up = label->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(label, 0, 0);
        }
    }
    pumpEvents(5);
    QWidget* window = label->window();
    const QImage image =
        window->grab(QRect(label->mapTo(window, QPoint(0, 0)), label->size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
    }
    return best;
}

class SettingsThemeSwitchTest : public SettingsScreenTest {
protected:
    // The page title and the titles of the category's section cards.
    QList<QLabel*> titles() const {
        QList<QLabel*> found{find<QLabel>(QStringLiteral("settings-title"))};
        for (QFrame* card : view->findChildren<QFrame*>()) {
            if (card->isVisible() && card->objectName().startsWith(QLatin1String("section-"))) {
                found << qobject_cast<QLabel*>(card->layout()->itemAt(0)->widget());
            }
        }
        return found;
    }

    void expectLegibleTitles(const char* theme) {
        const QList<QLabel*> shown = titles();
        ASSERT_GE(shown.size(), 2) << theme;
        for (QLabel* title : shown) {
            ASSERT_NE(title, nullptr) << theme;
            EXPECT_GE(paintedContrast(title), 4.5) << theme << ": " << title->text().toStdString();
        }
    }

    BrandStateGuard brand;
    ThemeController theme{[] { return false; }};
};

// Titles built in one theme stay legible after the theme changes under an open screen: from the
// shell (the institution's settings applied with "Escuro") and from the screen's own editor.
TEST_F(SettingsThemeSwitchTest, TitlesFollowTheThemeOnAnOpenScreen) {
    open(true, true);
    ASSERT_FALSE(activeTokens().dark);
    expectLegibleTitles("Claro");

    Json dark = controller->workingCopy();
    dark["theme"] = "Escuro";
    applyInstitutionSettings(dark);
    pumpEvents(5);
    ASSERT_TRUE(activeTokens().dark);
    expectLegibleTitles("Escuro");

    controller->selectCategory(QStringLiteral("appearance"));
    pumpEvents(5);
    choose(QStringLiteral("theme"), QStringLiteral("Escuro"));
    pumpEvents(5);
    ASSERT_TRUE(activeTokens().dark);
    expectLegibleTitles("Escuro");

    choose(QStringLiteral("theme"), QStringLiteral("Claro"));
    pumpEvents(5);
    ASSERT_FALSE(activeTokens().dark);
    expectLegibleTitles("Claro");
}

// The colour fields of "Aparência" keep their names legible when the theme changes under them:
// the box behind the name follows the theme as the name does.
TEST_F(SettingsThemeSwitchTest, ColourFieldNamesStayLegibleAfterTheThemeChanges) {
    open(true, true);
    controller->selectCategory(QStringLiteral("appearance"));
    pumpEvents(5);
    const auto names = [this] {
        QList<QWidget*> shown;
        for (QWidget* name : view->findChildren<QWidget*>(QStringLiteral("color-field-name"))) {
            if (name->isVisible()) {
                shown << name;
            }
        }
        return shown;
    };
    ASSERT_GE(names().size(), 3);
    for (const char* mode : {"Escuro", "Claro"}) {
        choose(QStringLiteral("theme"), QString::fromUtf8(mode));
        pumpEvents(5);
        ASSERT_EQ(activeTokens().dark, std::string(mode) == "Escuro");
        for (QWidget* name : names()) {
            EXPECT_GE(paintedContrast(name), 4.5) << mode;
        }
    }
}

} // namespace
