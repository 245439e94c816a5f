/*
 * These tests cover the colour kit's free functions and the picker UI. The functions are hex
 * parsing and formatting, colour naming, the swatch list and the HSV round trip. For the UI, a
 * ColorPickerField is built under a shown host and its box is clicked to open a ColorPickerDialog,
 * which `waitForVisible` finds. The colour is then set by swatch, hue bar and saturation/value
 * box. The dialog is closed by confirming, cancelling, clicking outside or pressing Escape. Each
 * test checks what the field reported through its change callback and what it now holds.
 */
#include "kit/color_picker.h"
#include "kit/elided_label.h"
#include "support/widget_waits.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace std::chrono_literals;

// Parsing accepts one optional '#', surrounding spaces and either case. It rejects the three-digit
// form, non-hex digits, empty text and a doubled '#'.
TEST(ColorPicker, HexTextAndNames) {
    EXPECT_EQ(colorFromHex(QStringLiteral("#007aff")), QColor::fromRgba(0xFF007AFF));
    EXPECT_EQ(colorFromHex(QStringLiteral("007AFF")), QColor::fromRgba(0xFF007AFF));
    EXPECT_EQ(colorFromHex(QStringLiteral("  #007AFF ")), QColor::fromRgba(0xFF007AFF));
    EXPECT_EQ(colorFromHex(QStringLiteral("#07F")), std::nullopt);
    EXPECT_EQ(colorFromHex(QStringLiteral("#GG0000")), std::nullopt);
    EXPECT_EQ(colorFromHex(QString()), std::nullopt);
    EXPECT_EQ(colorFromHex(QStringLiteral("##007AFF")), std::nullopt);
    EXPECT_EQ(colorToHex(QColor::fromRgba(0xFF0000FF)), QStringLiteral("#0000FF"));
    // Formatting drops alpha: 0x80ABCDEF becomes "#ABCDEF".
    EXPECT_EQ(colorToHex(QColor::fromRgba(0x80ABCDEF)), QStringLiteral("#ABCDEF"));
    EXPECT_EQ(colorName(QColor::fromRgba(0xFF8E8E93)), QStringLiteral("Cinzento"));
    EXPECT_EQ(colorName(QColor::fromRgba(0xFF1C1C1E)), QStringLiteral("Grafite"));
    // A colour that is not a named swatch is "Personalizada". No colour at all is "Automática".
    EXPECT_EQ(colorName(QColor::fromRgba(0xFF123456)), QStringLiteral("Personalizada"));
    EXPECT_EQ(colorName(std::nullopt), QStringLiteral("Automática"));
    EXPECT_EQ(swatches().size(), 14);
}

TEST(ColorPicker, HsvRoundTripsEverySuggestion) {
    for (const NamedColor& swatch : swatches()) {
        EXPECT_EQ(HsvColor::fromColor(swatch.color).toColor().rgba(), swatch.color.rgba())
            << swatch.name.toStdString();
    }
    // Hue 360 gives the same colour as hue 0, pure red 0xFFFF0000.
    EXPECT_EQ((HsvColor{1, 360, 1, 1}).toColor(), (HsvColor{1, 0, 1, 1}).toColor());
    EXPECT_EQ((HsvColor{1, 360, 1, 1}).toColor().rgba(), 0xFFFF0000u);
    // With 0.5 in the last field, the result 0xFF008000 has green 0x80, which is half of 0xFF
    // rounded up.
    EXPECT_EQ((HsvColor{1, 120, 1, 0.5}).toColor().rgba(), 0xFF008000u);
}

class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
    }
    // This returns nullptr if no dialog becomes visible, so callers assert on the result before
    // using it.
    ColorPickerDialog* dialog() { return waitForVisible<ColorPickerDialog>(&host); }
    QWidget host;
};

// The field starts with an empty value and the automatic choice enabled. It shows "Automática",
// hides the clear button and shows the palette, and its dialog opens on swatch 0, 0xFF007AFF.
TEST_F(ColorPickerTest, FieldWithoutColourStartsTheDialogOnAzul) {
    QStringList changes;
    auto* field = new ColorPickerField(
        QStringLiteral("Cor dos ícones"), QString(),
        [&changes](const QString& value) { changes.append(value); }, true,
        QStringLiteral("Vazio usa a cor automática."), &host);
    field->show();
    auto* clear = field->findChild<QToolButton*>(QStringLiteral("color-field-clear"));
    auto* palette = field->findChild<QWidget*>(QStringLiteral("color-field-palette"));
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(field->findChild<ElidedLabel*>(QStringLiteral("color-field-name"))->text(),
              QStringLiteral("Automática"));

    QTest::mouseClick(field->findChild<QWidget*>(QStringLiteral("color-field-box")),
                      Qt::LeftButton);
    ColorPickerDialog* picker = dialog();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->color().rgba(), 0xFF007AFFu);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("color-name"))->text(),
              QStringLiteral("Azul"));
    auto* azul = picker->findChild<QAbstractButton*>(QStringLiteral("color-swatch-0"));
    EXPECT_EQ(azul->toolTip(), QStringLiteral("Azul"));

    // A suggestion, then the hue bar dragged past its end: hue 360, the red of hue 0.
    QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("color-swatch-4")),
                      Qt::LeftButton);
    // Swatch 4 is 0xFFFF3B30, and it keeps the name "Vermelho".
    EXPECT_EQ(picker->color().rgba(), 0xFFFF3B30u);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("color-name"))->text(),
              QStringLiteral("Vermelho"));
    auto* bar = picker->findChild<QWidget*>(QStringLiteral("color-hue-bar"));
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 11));
    // The drag ends 40 px past the bar's right edge, and the hue stops at 360. That converts to
    // red 255 with equal green and blue.
    QTest::mouseMove(bar, QPoint(bar->width() + 40, 11));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() + 40, 11));
    EXPECT_DOUBLE_EQ(picker->hsv().hue, 360);
    EXPECT_EQ(picker->color().red(), 255);
    EXPECT_EQ(picker->color().green(), picker->color().blue());
    // The box sets saturation and value: top right is the pure hue.
    auto* box = picker->findChild<QWidget*>(QStringLiteral("color-saturation-value"));
    // The top-right pixel of the box gives the pure hue 0xFFFF0000. That colour is not a swatch,
    // so it is named "Personalizada".
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 1, 0));
    EXPECT_EQ(picker->color().rgba(), 0xFFFF0000u);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("color-name"))->text(),
              QStringLiteral("Personalizada"));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("color-use")), Qt::LeftButton);
    pumpEvents(10);
    // Confirming reports "#FF0000" once through the callback and stores it as the field's value.
    // With a colour set, the clear button takes the palette's place.
    EXPECT_EQ(changes, QStringList{QStringLiteral("#FF0000")});
    EXPECT_EQ(field->value(), QStringLiteral("#FF0000"));
    EXPECT_TRUE(clear->isVisibleTo(field));
    EXPECT_FALSE(palette->isVisibleTo(field));

    // The close button returns to the automatic colour.
    QTest::mouseClick(clear, Qt::LeftButton);
    // Clearing reports an empty string and leaves the field with no colour.
    EXPECT_EQ(changes.last(), QString());
    EXPECT_FALSE(field->color().has_value());
}

// This field has a colour and the automatic choice disabled. The dialog's name shows the start
// colour is a named swatch, "Verde".
TEST_F(ColorPickerTest, ClickOutsideOrCancelChangesNothing) {
    int calls = 0;
    auto* field = new ColorPickerField(
        QStringLiteral("Cor principal"), QStringLiteral("#34C759"),
        [&calls](const QString&) { ++calls; }, false, std::nullopt, &host);
    field->show();
    // Without the automatic choice a set colour shows the palette, not the close button.
    EXPECT_FALSE(field->findChild<QToolButton*>(QStringLiteral("color-field-clear"))->isVisible());

    QTest::mouseClick(field->findChild<QWidget*>(QStringLiteral("color-field-box")),
                      Qt::LeftButton);
    ColorPickerDialog* picker = dialog();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("color-name"))->text(),
              QStringLiteral("Verde"));
    QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("color-swatch-0")),
                      Qt::LeftButton);
    // The QPointer covers both outcomes of a click outside: the dialog deleted or only hidden.
    // Either way the swatch picked beforehand must not reach the field.
    const QPointer<ColorPickerDialog> outside(picker);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(3, 3));
    pumpEvents(10);
    EXPECT_TRUE(outside.isNull() || !outside->isVisible());

    QTest::mouseClick(field->findChild<QWidget*>(QStringLiteral("color-field-box")),
                      Qt::LeftButton);
    picker = dialog();
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("color-cancel")),
                      Qt::LeftButton);
    pumpEvents(10);
    // Across the outside click and Cancel, the callback was never called and the value is still
    // the start colour.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(field->value(), QStringLiteral("#34C759"));

    auto chosen =
        showColorPicker(DialogContext(&host), QColor::fromRgba(0xFF5856D6), QStringLiteral("Cor"));
    picker = dialog();
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(picker, Qt::Key_Escape);
    // Escape resolves the pending result of `showColorPicker` to nullopt, and `runSync` waits up
    // to 15 s for that result.
    EXPECT_EQ(runSync(std::move(chosen), 15s), std::nullopt);
}
