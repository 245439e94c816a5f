// The writes of the finance screen: accounts, income and expenses, payments and reversals. Each
// asks for its values, sends one request, reloads the area and then reports.

#include "core/domain/ledger_labels.h"
#include "core/domain/money.h"
#include "host/action_recipe.h"
#include "features/credit/presentation/repayment_form.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/presentation/finance_view.h"

#include <QPointer>

namespace {

// Shared by every write below: the title of any failure notice and, under each write's own success
// title, the same confirmation message.
const QString kFailureTitle = QStringLiteral("Operação não concluída");
const QString kConfirmed =
    QStringLiteral("A operação foi confirmada e os dados foram actualizados.");

// Builds a form field from its key, shown label and input type, which defaults to plain text;
// callers then set initial values, options, hints, resources or the optional flag on the copy it
// returns.
Field field(QString key, QString label, QString type = QStringLiteral("text")) {
    Field f;
    f.key = std::move(key);
    f.label = std::move(label);
    f.type = std::move(type);
    return f;
}

// Options whose stored value and shown text are the same string, so the form returns exactly the
// text picked, e.g. "USD" for the entry shown as USD.
FieldOptions sameTexts(const QStringList& values) {
    FieldOptions options;
    for (const QString& value : values) {
        options.append({value, value});
    }
    return options;
}

// The row's id as text; each caller treats an empty result as a row it cannot act on and returns
// without opening any dialog.
QString idOf(const Json& row) {
    return textForm(member(row, "id"));
}

// The write, then the area's reload; a failed reload is the screen's own error, not the write's.
QCoro::Task<> writeThenReload(QPointer<FinanceController> controller, FinanceArea area,
                              std::function<QCoro::Task<>(FinanceController*)> request) {
    // The controller is held through a QPointer because the form may be submitted after the screen
    // is gone; a controller already destroyed means neither the request nor the reload is sent.
    if (!controller) {
        co_return;
    }
    co_await request(controller);
    // Checked again because the request suspends; the reload targets the area captured when the
    // form opened, not whichever area the screen shows by then, and its bool result is dropped
    // here.
    if (controller) {
        co_await controller->load(area);
    }
}

} // namespace

// Runs the steps under the shell's write guard from the host and this screen's own, which reports
// the screen as unavailable once the view is destroyed or while another write holds it busy, and
// switches the busy state that applyState and the row actions read.
QCoro::Task<> FinanceView::guarded(std::function<QCoro::Task<>()> steps) {
    const QPointer<FinanceView> self(this);
    // Both callbacks reach the view only through the QPointer, so a view destroyed while the steps
    // are suspended is never dereferenced.
    const WriteGuard screen{[self] { return !self || self->m_busy; },
                            [self](bool busy) {
                                if (self) {
                                    self->setBusy(busy);
                                }
                            }};
    co_await holdingGuard(shellWriteGuard(m_host, screen), std::move(steps));
}

QCoro::Task<> FinanceView::formWrite(QString title, QList<Field> fields,
                                     std::function<QCoro::Task<>(FinanceController*, Json)> request,
                                     QString successTitle) {
    // Everything the write needs is copied before the first suspension (the controller as a
    // QPointer, the current area, the repository, the dialog context), so a later area switch does
    // not change which area the write reloads.
    QPointer<FinanceController> controller(m_controller);
    const FinanceArea area = m_area;
    Repository* repository = &m_controller->repository();
    const DialogContext context(this);
    co_await guarded([=]() -> QCoro::Task<> {
        // The inner lambda captures nothing and takes its inputs as parameters because a
        // coroutine's parameters are copied into its frame, whereas a lambda's captures live in
        // the lambda object, which is destroyed as soon as the outer lambda has returned the task.
        return
            [](DialogContext context, Repository* repository,
               FormAction action) -> QCoro::Task<> {
                co_await runFormAction(context, *repository, std::move(action));
            }(context, repository,
                                  FormAction{.title = title,
                                             .fields = fields,
                                             .write =
                                                 [controller, area, request](Json values) {
                                                     // On submit the form's values are bound into the
                                                     // request and handed to writeThenReload, so the
                                                     // captured area's reload runs after the request
                                                     // completes.
                                                     return writeThenReload(
                                                         controller, area,
                                                         [request, values](FinanceController* c) {
                                                             return request(c, values);
                                                         });
                                                 },
                                             .failureTitle = kFailureTitle,
                                             .successTitle = successTitle,
                                             .successMessage = kConfirmed});
    });
}

QCoro::Task<> FinanceView::primaryAction() {
    // Four areas have a write of their own; income and expenses share cashMovement and differ only
    // by the movement type passed to the controller.
    switch (m_area) {
    case FinanceArea::balances:
        co_await createAccount();
        co_return;
    case FinanceArea::income:
        co_await cashMovement(QStringLiteral("deposit"));
        co_return;
    case FinanceArea::expenses:
        co_await cashMovement(QStringLiteral("withdrawal"));
        co_return;
    case FinanceArea::refunds:
        co_await registerPayment();
        co_return;
    // These areas have no write: they leave the switch and get an informational notice under the
    // area's title instead.
    case FinanceArea::earnings:
    case FinanceArea::reversals:
    case FinanceArea::disbursements:
    case FinanceArea::overdue:
    case FinanceArea::upcoming:
    case FinanceArea::assets:
        break;
    }
    co_await showActionOutcome(
        DialogContext(this),
        QStringLiteral("Esta área é alimentada automaticamente pelas operações confirmadas."),
        FeedbackKind::info, spec().title);
}

QCoro::Task<> FinanceView::createAccount() {
    Field name = field(QStringLiteral("name"), QStringLiteral("Nome da conta"));
    Field currency = field(QStringLiteral("currency"), QStringLiteral("Moeda"));
    // MZN is preselected among the four currencies offered; the opening balance is a money field
    // whose hint shows the expected amount format.
    currency.initial = QStringLiteral("MZN");
    currency.options = sameTexts({QStringLiteral("MZN"), QStringLiteral("USD"),
                                  QStringLiteral("EUR"), QStringLiteral("ZAR")});
    Field opening =
        field(QStringLiteral("openingBalanceCents"), QStringLiteral("Saldo inicial"), "money");
    opening.hint = QStringLiteral("0,00");
    co_await formWrite(
        QStringLiteral("Nova conta"), {name, currency, opening},
        [](FinanceController* c, Json values) { return c->createAccount(std::move(values)); },
        QStringLiteral("Conta criada"));
}

QCoro::Task<> FinanceView::editAccount(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty()) {
        co_return;
    }
    Field name = field(QStringLiteral("name"), QStringLiteral("Nome da conta"));
    name.initial = textForm(member(row, "name"));
    Field balance = field(QStringLiteral("balanceCents"), QStringLiteral("Saldo actual"), "money");
    // The row holds the balance in cents while the form shows an amount, so it is converted
    // through moneyAmount; the form returns it under the key balanceCents.
    balance.initial = moneyAmount(intOf(member(row, "balance_cents")));
    Field active = field(QStringLiteral("active"), QStringLiteral("Estado"));
    // Only an explicit false opens the form as inactive; a missing or null active member reads as
    // active.
    active.initial =
        member(row, "active") == Json(false) ? QStringLiteral("false") : QStringLiteral("true");
    active.options = FieldOptions{{QStringLiteral("true"), QStringLiteral("Activa")},
                                  {QStringLiteral("false"), QStringLiteral("Inactiva")}};
    co_await formWrite(
        QStringLiteral("Editar conta"), {name, balance, active},
        [id](FinanceController* c, Json values) {
            return c->updateAccount(id, std::move(values));
        },
        QStringLiteral("Conta actualizada"));
}

QCoro::Task<> FinanceView::deleteAccount(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty()) {
        co_return;
    }
    // Same copy-before-suspension pattern as formWrite, but the write sits behind a destructive
    // confirmation instead of a form, and its reload uses the area captured here.
    QPointer<FinanceController> controller(m_controller);
    const FinanceArea area = m_area;
    const DialogContext context(this);
    ConfirmOptions options;
    options.destructive = true;
    const Confirmation confirmation{
        QStringLiteral("Apagar conta?"),
        QStringLiteral("A conta “%1” só poderá ser apagada se não tiver movimentos financeiros.")
            .arg(textForm(member(row, "name"))),
        QStringLiteral("Apagar"), options};
    co_await guarded([=]() -> QCoro::Task<> {
        return
            [](DialogContext context, Confirmation confirmation,
               QPointer<FinanceController> controller, FinanceArea area, QString id) -> QCoro::Task<> {
                // The flag is shared with writeFromForm and read after it returns; the success
                // notice follows only when it holds true and the dialog context is still mounted.
                const auto written = std::make_shared<bool>(false);
                co_await writeFromForm(
                    context, confirmation,
                    [controller, area, id] {
                        return writeThenReload(controller, area, [id](FinanceController* c) {
                            return c->deleteAccount(id);
                        });
                    },
                    written, kFailureTitle);
                if (*written && context.mounted()) {
                    co_await showActionOutcome(context, kConfirmed, FeedbackKind::success,
                                               QStringLiteral("Conta apagada"));
                }
            }(context, confirmation, controller, area, id);
    });
}

QCoro::Task<> FinanceView::cashMovement(QString type) {
    // Any type other than "deposit" is handled as an outflow: labels, form title and success title
    // all follow from this one comparison.
    const bool deposit = type == QLatin1String("deposit");
    Field account =
        field(QStringLiteral("accountId"),
              deposit ? QStringLiteral("Conta que recebe") : QStringLiteral("Conta de onde sai"));
    account.resource = QStringLiteral("payment-accounts");
    Field category = field(QStringLiteral("category"), QStringLiteral("Categoria"));
    category.initial = expenseCategories().first();
    category.options = sameTexts(expenseCategories());
    Field amount = field(QStringLiteral("amountCents"), QStringLiteral("Valor"), "money");
    Field description =
        field(QStringLiteral("description"),
              deposit ? QStringLiteral("Origem da receita (ex.: comissão, venda de activo)")
                      : QStringLiteral("Descrição (ex.: factura EDM de Outubro)"));
    description.optional = true;
    // Field order is account, then category for expenses only, amount, and the optional
    // description; a deposit form sends no category at all.
    QList<Field> fields{account};
    if (!deposit) {
        fields.append(category);
    }
    fields.append(amount);
    fields.append(description);
    co_await formWrite(
        deposit ? QStringLiteral("Nova receita") : QStringLiteral("Nova despesa"), fields,
        [type](FinanceController* c, Json values) {
            return c->recordCashMovement(type, std::move(values));
        },
        deposit ? QStringLiteral("Receita registada") : QStringLiteral("Despesa registada"));
}

QCoro::Task<> FinanceView::registerPayment() {
    Field loan = field(QStringLiteral("loanId"), QStringLiteral("Crédito"));
    loan.resource = QStringLiteral("loans");
    QList<Field> fields{loan};
    fields.append(repaymentFields(std::nullopt));
    co_await formWrite(
        QStringLiteral("Registar pagamento"), fields,
        [](FinanceController* c, Json values) {
            // The loan id goes to the controller as its own argument, so it is read and then
            // erased from the values, leaving only the repayment fields in the body.
            const QString loanId = textForm(member(values, "loanId"));
            values.erase("loanId");
            return c->registerPayment(loanId, std::move(values));
        },
        QStringLiteral("Pagamento registado"));
}

QCoro::Task<> FinanceView::reverse(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty()) {
        co_return;
    }
    // A reversal asks only for a reason; the row's id names the payment, and rows without an id
    // never reach this form.
    co_await formWrite(
        QStringLiteral("Estornar pagamento"),
        {field(QStringLiteral("reason"), QStringLiteral("Motivo do estorno"))},
        [id](FinanceController* c, Json values) {
            return c->reversePayment(id, std::move(values));
        },
        QStringLiteral("Estorno submetido"));
}
