#include "features/pending_writes/presentation/pending_writes_page.h"

#include "theme/app_theme.h"
#include "data/api/road_support.h"
#include "kit/apple_alert.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/pending_writes/presentation/unreadable_pending_notice.h"
#include "support/fake_workspace_host.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

PendingWrite pendingWrite(const QString& key, const QString& method, const QString& path, Json body,
                          const QString& createdAt) {
    PendingWrite write;
    write.key = key;
    write.userId = QStringLiteral("user-1");
    write.method = method;
    write.path = path;
    write.body = std::move(body);
    write.createdAt = createdAt;
    return write;
}

// The page inside a shown fake shell on the route "pending".
class PendingPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host.controller().setRoute(QStringLiteral("pending"));
        auto* column = new QVBoxLayout(host.window.get());
        column->setContentsMargins(20, 20, 20, 20);
        page = new PendingWritesPage(host, host.window.get());
        column->addWidget(page);
        ASSERT_TRUE(showExposed(host.window.get(), QSize(1280, 720)));
    }

    QList<QFrame*> cards() const {
        return page->findChildren<QFrame*>(QStringLiteral("pending-card"));
    }
    QString text(QWidget* scope, const char* name) const {
        return ui::labelText(scope, QString::fromUtf8(name));
    }

    FakeWorkspaceHost host;
    PendingWritesPage* page = nullptr;
};

class PendingWritesPageTest : public PendingPageFixture {};

// The page over a reliable repository talking to a loopback back end that applies each key once.
class PendingWritesRoadTest : public PendingPageFixture {
protected:
    void SetUp() override {
        road.timeout = 30s;
        road.start();
        road.backend.setIdempotent(true);
        host.active = road.repository.get();
        PendingPageFixture::SetUp();
    }

    // A payment through the shell whose outcome never arrives: `fault` decides whether the
    // back end applied it first.
    void leaveUnconfirmed(FakeBackend::Fault fault,
                          const QString& path = QStringLiteral("/payments"),
                          const Json& body = Json{
                              {"accountId", "A1"}, {"amountCents", 150000}, {"loanId", "L1"}}) {
        loseAnswers(fault, path);
        runSync(host.mutate(QStringLiteral("POST"), path, body), 30s);
        road.backend.setFaultPlan({});
        ASSERT_EQ(host.feedbacks.size(), 1);
        EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação não confirmada"));
        host.feedbacks.clear();
        runSync(host.controller().load(), 30s);
        ASSERT_EQ(cards().size(), 1);
    }
    // Every attempt of the transport at a POST of `path` meets `fault`, and every status
    // look-up of an operation loses its answer.
    void loseAnswers(FakeBackend::Fault fault, const QString& path) {
        road.backend.setFaultPlan([fault, path](const RecordedRequest& request) {
            if (request.path().startsWith(QStringLiteral("/operations/"))) {
                return FakeBackend::Fault::DropBeforeApply;
            }
            if (request.method == "POST" && request.path() == path) {
                return fault;
            }
            return FakeBackend::Fault::None;
        });
    }
    void clickButton(const char* name) {
        auto* button = cards().first()->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void confirmCancel() {
        auto* alert = ui::waitForDialog<AppleAlertDialog>(15000);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-title")),
                  QStringLiteral("Cancelar operação pendente?"));
        EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-0"))->text(),
                  QStringLiteral("Voltar"));
        // The compact alert cuts a long caption to its buttons' width.
        EXPECT_TRUE(alert->findChild<QPushButton*>(QStringLiteral("alert-action-1"))
                        ->text()
                        .startsWith(QStringLiteral("Verificar")));
        ui::click(alert, QStringLiteral("alert-action-1"));
    }
    void waitForSettled() {
        ASSERT_TRUE(waitUntil([&] { return !host.feedbacks.isEmpty() && !host.busy(); }, 30000));
        ASSERT_TRUE(waitUntil([&] { return cards().isEmpty(); }, 30000));
    }

    Road road;
};

} // namespace

TEST_F(PendingWritesPageTest, WithNothingPendingThePageSaysSo) {
    runSync(host.controller().load(), 30s);
    EXPECT_EQ(text(page, "pending-intro"),
              QStringLiteral("Operações enviadas sem confirmação definitiva. O reenvio mantém a "
                             "mesma referência. Não registe outro pagamento para compensar uma "
                             "resposta em falta."));
    EXPECT_EQ(text(page, "pending-empty-text"), QStringLiteral("Nenhuma operação por confirmar."));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("pending-empty"))->isVisible());
    EXPECT_TRUE(cards().isEmpty());
    ASSERT_NE(page->unreadableNotice(), nullptr);
}

TEST_F(PendingWritesPageTest, EachWriteShowsWhatItWasWhenItWasSentAndItsReference) {
    host.repository.setPending(
        {pendingWrite(QStringLiteral("k-1"), QStringLiteral("POST"), QStringLiteral("/payments"),
                      Json{{"amountCents", 250050}}, QStringLiteral("2025-03-01T10:05:00.000Z")),
         pendingWrite(QStringLiteral("k-2"), QStringLiteral("PATCH"),
                      QStringLiteral("/requests/r-1/stage"), Json{{"amountCents", nullptr}},
                      QStringLiteral("ontem"))});
    runSync(host.controller().load(), 30s);
    ASSERT_EQ(cards().size(), 2);
    QFrame* payment = cards().at(0);
    EXPECT_EQ(text(payment, "pending-event"), QStringLiteral("Pagamento de 2.500,50 MT"));
    EXPECT_EQ(text(payment, "pending-chip"), QStringLiteral("Crítico"));
    EXPECT_TRUE(text(payment, "pending-date").startsWith(QStringLiteral("Enviado em: ")));
    EXPECT_TRUE(text(payment, "pending-date").contains(QStringLiteral("/03/2025 às ")));
    EXPECT_EQ(text(payment, "pending-reference"), QStringLiteral("Referência: k-1"));
    EXPECT_EQ(text(payment, "pending-amount"), QStringLiteral("2.500,50 MT"));
    QFrame* stage = cards().at(1);
    EXPECT_EQ(text(stage, "pending-event"),
              QStringLiteral("Mudança de etapa do pedido de crédito"));
    EXPECT_EQ(text(stage, "pending-chip"), QStringLiteral("Moderado"));
    EXPECT_EQ(text(stage, "pending-date"), QStringLiteral("Enviado em: Data indisponível"));
    EXPECT_EQ(stage->findChild<QLabel*>(QStringLiteral("pending-amount")), nullptr);
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("pending-empty"))->isVisible());

    // The busy flag only disables the buttons; the cards stay.
    QWidget* before = cards().at(0);
    host.setBusy(true);
    for (auto* button : page->findChildren<QPushButton*>(QStringLiteral("pending-retry"))) {
        EXPECT_FALSE(button->isEnabled());
    }
    for (auto* button : page->findChildren<QPushButton*>(QStringLiteral("pending-cancel"))) {
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_EQ(cards().at(0), before);
    host.setBusy(false);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("pending-retry"))->isEnabled());
}

TEST_F(PendingWritesPageTest, ScreenshotsOfThePendingPage) {
    applyAppTheme(appTheme(Brightness::Light));
    host.repository.setPending(
        {pendingWrite(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427"),
                      QStringLiteral("POST"), QStringLiteral("/payments"),
                      Json{{"amountCents", 1250000}}, QStringLiteral("2025-03-01T10:05:00.000Z")),
         pendingWrite(QStringLiteral("6fa459ea-ee8a-3ca4-894e-db77e160355e"),
                      QStringLiteral("PATCH"), QStringLiteral("/requests/r-1/stage"),
                      Json::object(), QStringLiteral("2025-03-02T16:40:00.000Z"))});
    runSync(host.controller().load(), 30s);
    const QImage light = ui::grabTo(host.window.get(), QStringLiteral("pending_page_light.png"));
    EXPECT_EQ(light.width(), 1280);
    applyAppTheme(appTheme(Brightness::Dark));
    pumpEvents(50);
    const QImage dark = ui::grabTo(host.window.get(), QStringLiteral("pending_page_dark.png"));
    applyAppTheme(appTheme(Brightness::Light));
    EXPECT_NE(light.pixel(5, 5), dark.pixel(5, 5));
}

TEST_F(PendingWritesRoadTest, AnUnconfirmedWriteIsConfirmedByItsRetryExactlyOnce) {
    leaveUnconfirmed(FakeBackend::Fault::DropAfterApply);
    QFrame* card = cards().first();
    EXPECT_EQ(text(card, "pending-event"), QStringLiteral("Pagamento de 1.500,00 MT"));
    EXPECT_EQ(text(card, "pending-amount"), QStringLiteral("1.500,00 MT"));
    const QString key = host.controller().pending().first().key;
    EXPECT_EQ(text(card, "pending-reference"), QStringLiteral("Referência: ") + key);
    ASSERT_EQ(road.backend.applied().size(), 1);

    clickButton("pending-retry");
    waitForSettled();
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_TRUE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Resultado confirmado"));
    EXPECT_EQ(host.feedbacks[0].message,
              QStringLiteral("Resultado confirmado. Actualize a carteira para consultar o saldo."));
    EXPECT_EQ(road.backend.applied().size(), 1);
    EXPECT_EQ(road.backend.applied().first().key, key);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("pending-empty"))->isVisible());
    EXPECT_TRUE(runSync(road.repository->pending(), 30s).isEmpty());
}

TEST_F(PendingWritesRoadTest, ACancelBeforeTheBackEndCarriedItOutCancelsIt) {
    leaveUnconfirmed(FakeBackend::Fault::DropBeforeApply);
    const QString key = host.controller().pending().first().key;
    clickButton("pending-cancel");
    confirmCancel();
    waitForSettled();
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_TRUE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação cancelada"));
    EXPECT_EQ(host.feedbacks[0].message,
              QStringLiteral("Cancelamento confirmado. A operação não será executada."));
    EXPECT_TRUE(road.backend.cancelledKeys().contains(key));
    EXPECT_TRUE(road.backend.applied().isEmpty());
}

TEST_F(PendingWritesRoadTest, ACancelThatFindsTheWriteDoneReportsItAsDone) {
    leaveUnconfirmed(FakeBackend::Fault::DropAfterApply);
    clickButton("pending-cancel");
    confirmCancel();
    waitForSettled();
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação já concluída"));
    EXPECT_EQ(host.feedbacks[0].message,
              QStringLiteral("A operação já foi concluída. Consulte os dados actualizados."));
    EXPECT_EQ(road.backend.applied().size(), 1);
    EXPECT_TRUE(road.backend.cancelledKeys().isEmpty());
}

TEST_F(PendingWritesRoadTest, GoingBackFromTheConfirmationSendsNothing) {
    leaveUnconfirmed(FakeBackend::Fault::DropBeforeApply);
    road.backend.clearRequests();
    clickButton("pending-cancel");
    auto* alert = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(alert, nullptr);
    ui::click(alert, QStringLiteral("alert-action-0"));
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    pumpEvents(50);
    EXPECT_TRUE(road.backend.requests().isEmpty());
    EXPECT_EQ(cards().size(), 1);
    EXPECT_FALSE(host.busy());
}

TEST_F(PendingWritesRoadTest, AnAnswerLostAfterTheWriteWentOutIsUnconfirmedNotUnchanged) {
    const QString unconfirmed =
        QStringLiteral("Servidor indisponível. O resultado da operação ainda não foi confirmado; "
                       "fica em Pendências para confirmar.");
    const QString path = QStringLiteral("/clients");
    loseAnswers(FakeBackend::Fault::DropAfterApply, path);
    runSync(host.mutate(QStringLiteral("POST"), path,
                        Json{{"clientType", "individual"}, {"name", "ROSA TEMBE CUMBE"}}),
            30s);
    // The back end has the client, and the write stays kept to be confirmed.
    ASSERT_EQ(road.backend.applied().size(), 1);
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação não confirmada"));
    EXPECT_EQ(host.feedbacks[0].message, unconfirmed);
    host.feedbacks.clear();
    runSync(host.controller().load(), 30s);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(text(cards().first(), "pending-event"),
              QStringLiteral("Novo cliente ROSA TEMBE CUMBE"));

    // "Consultar / reenviar" while the look-up of the operation still gets no answer.
    clickButton("pending-retry");
    ASSERT_TRUE(waitUntil([&] { return !host.feedbacks.isEmpty() && !host.busy(); }, 30000));
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_FALSE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação não concluída"));
    EXPECT_EQ(host.feedbacks[0].message, unconfirmed);
    EXPECT_EQ(cards().size(), 1);
    EXPECT_EQ(runSync(road.repository->pending(), 30s).size(), 1);
    EXPECT_EQ(road.backend.applied().size(), 1);
    road.backend.setFaultPlan({});
}
