/*
 * Tests small authentication widgets on their own, without a session. The change-password dialog
 * is opened through its coroutine ask, driven by object names, and its answer is read with
 * runSync. The signature widget is checked with a fake URL opener and with a missing image. The
 * glass blur is checked on a black and white step, and an AuthCard's composed shadows are compared
 * pixel by pixel with shadows painted whole.
 */
#include "theme/app_theme.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/auth_card.h"
#include "features/auth/presentation/widgets/change_password_dialog.h"
#include "features/auth/presentation/widgets/glass_surface.h"
#include "features/auth/presentation/widgets/pemrix_signature.h"
#include "platform/url_opener.h"
#include "support/fake_url_opener.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPainter>

namespace {

class ChangePasswordDialogTest : public ::testing::Test {
protected:
    // The host must be exposed before ask so that the dialog has a window to sit over. The task is
    // kept in answer so that a test can later run it to completion and read the result.
    void SetUp() override {
        ASSERT_TRUE(showExposed(&host, QSize(900, 700)));
        answer = ChangePasswordDialog::ask(DialogContext(&host));
        dialog = ui::waitForDialog<ChangePasswordDialog>();
        ASSERT_NE(dialog, nullptr);
    }
    void enter(const QString& current, const QString& next, const QString& confirmation) {
        ui::type(dialog, QStringLiteral("change-password-current"), current);
        ui::type(dialog, QStringLiteral("change-password-new"), next);
        ui::type(dialog, QStringLiteral("change-password-confirmation"), confirmation);
    }
    // Each field's error label is named after the field with "-error" appended.
    QString error(const char* key) const {
        return ui::labelText(dialog, QString::fromLatin1(key) + QStringLiteral("-error"));
    }

    QWidget host;
    QCoro::Task<std::optional<PasswordChange>> answer;
    ChangePasswordDialog* dialog = nullptr;
};

TEST_F(ChangePasswordDialogTest, RefusalsShowUnderTheirFieldsWhenConfirmed) {
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("change-password-title")),
              QStringLiteral("Alterar palavra-passe"));
    // An empty form shows both refusals at once.
    ui::click(dialog, QStringLiteral("change-password-confirm"));
    EXPECT_EQ(error("change-password-current"), QStringLiteral("Indique a palavra-passe actual."));
    EXPECT_EQ(error("change-password-new"), QStringLiteral("Use pelo menos 8 caracteres."));

    // Eight blanks are too short before they could equal the current password.
    enter(QStringLiteral("        "), QStringLiteral("        "), QStringLiteral("        "));
    ui::click(dialog, QStringLiteral("change-password-confirm"));
    EXPECT_EQ(error("change-password-new"), QStringLiteral("Use pelo menos 8 caracteres."));

    // The new password equals the current one and the confirmation differs, so two errors show
    // together and the dialog stays open.
    enter(QStringLiteral("Antiga 2024"), QStringLiteral("Antiga 2024"), QStringLiteral("Antiga"));
    ui::click(dialog, QStringLiteral("change-password-confirm"));
    EXPECT_EQ(error("change-password-new"),
              QStringLiteral("A nova palavra-passe deve ser diferente da actual."));
    EXPECT_EQ(error("change-password-confirmation"),
              QStringLiteral("As palavras-passe não coincidem."));
    EXPECT_TRUE(dialog->isVisible());

    enter(QStringLiteral("Antiga 2024"), QStringLiteral(" Nova 2025 "),
          QStringLiteral(" Nova 2025 "));
    ui::click(dialog, QStringLiteral("change-password-confirm"));
    // The dialog has accepted, so the task finishes and yields the change.
    const std::optional<PasswordChange> change = runSync(std::move(answer));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->currentPassword, QStringLiteral("Antiga 2024"));
    // Surrounding blanks count only for the length check; the answer keeps the passwords exactly
    // as typed.
    EXPECT_EQ(change->newPassword, QStringLiteral(" Nova 2025 "));
}

TEST_F(ChangePasswordDialogTest, OneToggleShowsAllThreeAndCancelAnswersNothing) {
    QList<QLineEdit*> inputs;
    for (const char* key :
         {"change-password-current", "change-password-new", "change-password-confirmation"}) {
        inputs << ui::find<QLineEdit>(dialog, QString::fromLatin1(key));
    }
    auto* toggle = dialog->findChild<QAction*>(QStringLiteral("change-password-new-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Mostrar"));
    // The toggle sits on the new-password field, yet it switches the echo mode of all three
    // inputs.
    toggle->trigger();
    for (QLineEdit* input : inputs) {
        EXPECT_EQ(input->echoMode(), QLineEdit::Normal);
    }
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Ocultar"));
    // The current field's toggle shares the same state: one trigger hides all three again.
    dialog->findChild<QAction*>(QStringLiteral("change-password-current-toggle"))->trigger();
    for (QLineEdit* input : inputs) {
        EXPECT_EQ(input->echoMode(), QLineEdit::Password);
    }
    ui::click(dialog, QStringLiteral("change-password-cancel"));
    // Cancelling ends the task with nullopt instead of a change.
    EXPECT_EQ(runSync(std::move(answer)), std::nullopt);
}

TEST(PemrixSignatureTest, ShowsTheWordmarkOrTheNameAndOpensTheMakersAddress) {
    // The fake opener records each URL instead of opening it. It is cleared at the end so that
    // later tests do not share it.
    auto opener = std::make_shared<FakeUrlOpener>();
    setUrlOpener(opener);
    PemrixSignature signature;
    EXPECT_TRUE(signature.showsWordmark());
    EXPECT_EQ(signature.objectName(), QStringLiteral("pemrix-signature"));
    EXPECT_EQ(signature.accessibleName(), QStringLiteral("by PEMRIX"));
    EXPECT_EQ(signature.toolTip(), PemrixSignature::makerAddress());
    signature.resize(signature.sizeHint());
    QTest::mouseClick(&signature, Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(), QUrl(PemrixSignature::makerAddress()));
    setUrlOpener(nullptr);

    // Without its picture the signature spells the name: it is wider than "by" alone.
    PemrixSignature fallback(nullptr, QStringLiteral(":/assets/images/no-such-wordmark.png"));
    EXPECT_FALSE(fallback.showsWordmark());
    fallback.resize(fallback.sizeHint());
    const QImage drawn = fallback.grab().toImage();
    // Counts columns holding at least one pixel with alpha above 40. The break stops a column from
    // being counted twice, so the total is the width of the drawn ink.
    int inkedColumns = 0;
    for (int x = 0; x < drawn.width(); ++x) {
        for (int y = 0; y < drawn.height(); ++y) {
            if (drawn.pixelColor(x, y).alpha() > 40) {
                ++inkedColumns;
                break;
            }
        }
    }
    EXPECT_GT(inkedColumns, 30);
}

TEST(GlassSurfaceTest, BlurSpreadsAnEdgeAndKeepsAFlatArea) {
    // The left half is black and the right half, from x = 100, is white, which gives one vertical
    // edge.
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter(&image).fillRect(QRect(100, 0, 100, 100), Qt::white);
    const QImage blurred = blurredImage(image, GlassSurface::kSigma);
    ASSERT_EQ(blurred.size(), image.size());
    // Far from the edge nothing changes; across it the step becomes a ramp.
    EXPECT_LT(blurred.pixelColor(5, 50).lightness(), 10);
    EXPECT_GT(blurred.pixelColor(195, 50).lightness(), 245);
    // At the edge itself the ramp sits between the two sides, and ten pixels into the black the
    // white has already spread in.
    const int atEdge = blurred.pixelColor(100, 50).lightness();
    EXPECT_GT(atEdge, 70);
    EXPECT_LT(atEdge, 185);
    EXPECT_GT(blurred.pixelColor(90, 50).lightness(), 15);
}

} // namespace

namespace {

// A large card's shadows are put together from the corners of a small one; they must match the
// shadows painted whole.
TEST(AuthCardTest, ShadowsOfALargeCardMatchThoseOfTheWholeCard) {
    // The card is sized so that its inner rectangle is 400 by 577, with room on every side for the
    // shadow.
    auto* content = new QWidget();
    AuthCard card(content, 32);
    card.resize(400 + 2 * card.room(), 577 + 2 * card.room());
    const QImage composed = card.shadows();
    const QRectF inner = card.cardRect();
    // The whole shadow is painted at the inner size and then scaled to the composed image, so both
    // can be compared pixel for pixel.
    const QImage whole =
        paintAuthCardShadows(inner.size(), false, brandPalette().value()->primary)
            .scaled(composed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(composed.size(), whole.size());
    int worst = 0;
    QPoint where;
    // Every third pixel in each direction is compared, which is enough to catch a misplaced corner
    // piece at a ninth of the cost.
    for (int y = 0; y < composed.height(); y += 3) {
        for (int x = 0; x < composed.width(); x += 3) {
            const QColor a = composed.pixelColor(x, y);
            const QColor b = whole.pixelColor(x, y);
            // Compared as painted (premultiplied): the colour of a nearly clear pixel is noise.
            const auto blue = [](const QColor& c) { return c.blue() * c.alpha() / 255; };
            // The worse of the alpha gap and the premultiplied blue gap is kept, and its place is
            // remembered for the failure message.
            const int diff = std::max(std::abs(a.alpha() - b.alpha()), std::abs(blue(a) - blue(b)));
            if (diff > worst) {
                worst = diff;
                where = QPoint(x, y);
            }
        }
    }
    EXPECT_LE(worst, 8) << where.x() << "," << where.y() << " of " << composed.width() << "x"
                        << composed.height();
    // And there is a shadow: below the card it is darker than far out.
    const int below = composed.pixelColor(composed.width() / 2, composed.height() - 80).alpha();
    // Eighty pixels above the bottom edge lies shadow, so alpha is above 4, while the outermost
    // corner stays fully clear.
    EXPECT_GT(below, 4);
    EXPECT_EQ(composed.pixelColor(2, 2).alpha(), 0);
}

} // namespace
