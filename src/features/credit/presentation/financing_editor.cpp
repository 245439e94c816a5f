/*
 * Builds and runs the dialog that creates a financing request or re-states an existing credit
 * case. financingEditorSetup checks the controller's data and returns either a titled refusal or
 * the clients with credit identifiers, the products and the preset field values.
 * openFinancingEditor shows that refusal, or builds a FinancingEditor from the setup, gives it a
 * save closure that reads the editor's fields, awaits the dialog and reports success. The editor
 * validates its fields on "Guardar" and then runs the save while it stays open; a refused save is
 * shown over it. Client risk is fetched asynchronously after the first showing and on each client
 * change, and replies for a client no longer chosen are dropped.
 */
#include "features/credit/presentation/financing_editor.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/failures.h"
#include "core/domain/money.h"
#include "kit/app_dropdown.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/form_dialog.h"
#include "kit/kit_text.h"
#include "kit/money_input_formatter.h"
#include "kit/operation_feedback.h"
#include "kit/titled_panel.h"
#include "kit/transparent_scroll.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/financing_rules.h"
#include "features/credit/presentation/record_selectors.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The client risk warning: a full-width card with rounded corners, in the theme's error colours
// for a bad or blocked client and in amber for one under watch.
class RiskBanner : public QWidget {
public:
    // The text is plain, so risk text from the server is never read as rich text; followTheme
    // reruns restyle on theme changes.
    explicit RiskBanner(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("financing-risk"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 11, 14, 11);
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("financing-risk-text"));
        m_text->setWordWrap(true);
        m_text->setTextFormat(Qt::PlainText);
        layout->addWidget(m_text, 1);
        followTheme(this, [this] { restyle(); });
    }

    // The tone is set before restyle so the label colour and the painted fill match the new text
    // at once.
    void show(const QString& text, RiskTone tone) {
        m_text->setText(text);
        m_tone = tone;
        restyle();
        setVisible(true);
    }
    QLabel* text() const { return m_text; }
    RiskTone tone() const { return m_tone; }
    // A severe tone gets the scheme's error container; any other tone gets the warning colour at
    // 14% opacity.
    QColor fill() const {
        const ThemeTokens& t = activeTokens();
        if (m_tone == RiskTone::severe) {
            return t.scheme.errorContainer;
        }
        QColor amber = t.status.warning;
        amber.setAlphaF(0.14f);
        return amber;
    }

protected:
    // The background is painted here rather than by a style sheet: a rounded rectangle with radius
    // 12 over the whole widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, fill());
    }

private:
    // The label uses onErrorContainer on the severe fill and the ordinary ink on amber; update()
    // repaints the fill for the new tone or theme.
    void restyle() {
        const ThemeTokens& t = activeTokens();
        m_text->setFont(brandFont(t.fontFamily, 13, 500));
        setLabelColor(m_text, m_tone == RiskTone::severe ? t.scheme.onErrorContainer : t.ink);
        update();
    }

    QLabel* m_text = nullptr;
    RiskTone m_tone = RiskTone::watch;
};

namespace {

// The product drop-down: names too long for the box end in an ellipsis (the whole name stays in
// the item's tooltip).
class ProductDropdown : public AppDropdownBox {
public:
    // The full product name is kept under this role because elide() overwrites the item text with
    // a shortened one.
    static constexpr int kNameRole = Qt::UserRole + 1;

    // The box keeps a minimum width of 8 characters instead of growing to the longest product
    // name; the popup list elides on the right.
    explicit ProductDropdown(QWidget* parent) : AppDropdownBox(parent) {
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(8);
        view()->setTextElideMode(Qt::ElideRight);
    }

    // The full name goes into kNameRole and the tooltip before elide() shortens the visible text
    // of every item.
    void addProduct(const QString& name, const QString& id) {
        addItem(name, id);
        setItemData(count() - 1, name, kNameRole);
        setItemData(count() - 1, plainToolTip(name), Qt::ToolTipRole);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        AppDropdownBox::resizeEvent(event);
        elide();
    }

private:
    // Each pass starts again from the full name in kNameRole, so widening the box brings back text
    // cut earlier. For example, a width of 300 leaves 240 pixels for the text; any width under 100
    // gives the 40-pixel floor.
    void elide() {
        // Room left by the padding and the chevron.
        const int room = std::max(40, width() - 60);
        const QFontMetrics metrics(font());
        for (int i = 0; i < count(); ++i) {
            const QString name = itemData(i, kNameRole).toString();
            setItemText(i, metrics.elidedText(name, Qt::ElideRight, room));
        }
    }
};

// A caption, the control and its message, stacked.
QWidget* stacked(QLabel* top, QWidget* control, QLabel* error, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Reparenting moves the caption, control and message into the box; setBuddy makes the
    // caption's mnemonic focus the control.
    top->setParent(box);
    control->setParent(box);
    column->addWidget(top);
    column->addWidget(control);
    // The message label is optional: the notes field passes none.
    if (error) {
        error->setParent(box);
        column->addWidget(error);
    }
    // The stretch holds the stack at the top when its row neighbour is taller.
    column->addStretch(1);
    top->setBuddy(control);
    return box;
}

// Unpolishing and polishing again makes the style re-read dynamic properties such as "error",
// which it does not pick up on its own after setProperty.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// The width of the form's content, passed both when the dialog is finished and whenever it is
// refitted.
constexpr int kContentWidth = 560;

} // namespace

// The checks run in order: still loading (an information refusal, third field true), no named
// client or no product, no client with a credit identifier. A new request then takes the first
// client and the default product; an existing case takes its own client, product, amount, months
// and reason.
std::variant<FinancingEditorSetup, FinancingRefusal>
financingEditorSetup(const CreditStagesController& controller,
                     const std::optional<CreditCase>& creditCase) {
    if (controller.loading() || controller.refreshing()) {
        return FinancingRefusal{QStringLiteral("Dados a carregar"),
                                QStringLiteral("Os clientes e produtos de crédito ainda estão a "
                                               "ser carregados. Aguarde alguns instantes e tente "
                                               "novamente."),
                                true};
    }
    // Clients listed by name count even when none of them carries a usable identifier: that
    // case gets its own message below.
    const auto& rows = controller.clientRows();
    // A client counts when the controller lists client records or any raw row has a non-blank
    // name.
    const bool namedClients = !controller.clients().isEmpty() ||
                              std::any_of(rows.cbegin(), rows.cend(), [](const Json& row) {
                                  return !readText(row, "name").trimmed().isEmpty();
                              });
    if (!namedClients || controller.products().isEmpty()) {
        return FinancingRefusal{
            QStringLiteral("Dados indisponíveis"),
            QStringLiteral("É necessário cadastrar um cliente e um produto de crédito activo.")};
    }
    FinancingEditorSetup setup;
    // Only choices whose id passes isCreditUuid are offered, so every selectable client can be
    // sent to the server.
    for (const ClientChoice& choice : controller.clientChoices()) {
        if (isCreditUuid(choice.id)) {
            setup.clients.append(choice);
        }
    }
    if (setup.clients.isEmpty()) {
        return FinancingRefusal{QStringLiteral("Clientes indisponíveis"),
                                QStringLiteral("Não foi possível obter os identificadores dos "
                                               "clientes. Actualize a tela e tente novamente.")};
    }
    setup.creditCase = creditCase;
    setup.products = controller.products();
    // defaultProductIndex can be negative; it falls back to 0, which exists because an empty
    // product list was refused above.
    setup.defaultProduct = std::max(0, FinancingRules::defaultProductIndex(setup.products));
    setup.clientId = setup.clients.first().id;
    if (!creditCase) {
        setup.productId = FinancingRules::productId(setup.products[setup.defaultProduct]);
        return setup;
    }
    // The case's own client when the controller knows it (namesakes stay apart), else the first
    // client of the case's name.
    const QString ownClient = creditClientIdentifier(controller.clientOf(*creditCase));
    const auto byId = std::find_if(setup.clients.cbegin(), setup.clients.cend(),
                                   [&](const ClientChoice& c) { return c.id == ownClient; });
    const auto byName =
        std::find_if(setup.clients.cbegin(), setup.clients.cend(),
                     [&](const ClientChoice& c) { return c.name == creditCase->client; });
    // With namesakes "Ana" as A and B and a case belonging to B, byId picks B. With no known
    // owner, the first "Ana", A, is taken; when neither matches, the first client set above stays.
    if (!ownClient.isEmpty() && byId != setup.clients.cend()) {
        setup.clientId = byId->id;
    } else if (byName != setup.clients.cend()) {
        setup.clientId = byName->id;
    }
    // An unmatched product name gives a negative index, which falls back to the first product.
    const int product = FinancingRules::productIndexByName(setup.products, creditCase->product);
    setup.productId = FinancingRules::productId(setup.products[std::max(0, product)]);
    // The case's cents become editable amount text, and its months the term text.
    setup.amount = moneyAmount(creditCase->amountCents);
    setup.term = QString::number(creditCase->months);
    setup.notes = creditCase->reason;
    return setup;
}

FinancingEditor::FinancingEditor(const DialogContext& context, Repository& repository,
                                 FinancingEditorSetup setup)
    : KitDialog(context), m_repository(&repository), m_setup(std::move(setup)),
      m_clientId(m_setup.clientId), m_productId(m_setup.productId) {
    setObjectName(QStringLiteral("financing-editor"));
    const QString title = m_setup.creditCase ? QStringLiteral("Editar financiamento")
                                             : QStringLiteral("Novo financiamento");
    // The body is built first because the form frame wraps it; showTerm and showRisk then fill the
    // term caption and hide the empty banner before the first fit.
    m_body = buildBody();
    const FormDialogFrame form =
        buildFormDialog(this, title, QStringLiteral("financing-editor-title"),
                        QStringLiteral("financing"), m_body, QStringLiteral("Guardar"));
    m_scroll = form.scroll;
    m_cancel = form.cancel;
    m_confirm = form.confirm;
    connect(form.cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(form.confirm, &QPushButton::clicked, this, &FinancingEditor::submit);
    m_chrome = finishFormDialog(this, form, kContentWidth);
    showTerm();
    showRisk();
    fit();
}

QWidget* FinancingEditor::buildBody() {
    auto* body = new QWidget();
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    // Room for the focus outline at the edges of the scrolled column.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(14);

    m_client = clientRecordField(
        m_setup.clients, m_clientId, [this](const QString& id) { chooseClient(id); }, body);
    m_client->setObjectName(QStringLiteral("financing-client"));
    column->addWidget(m_client);

    m_banner = new RiskBanner(body);
    m_banner->hide();
    column->addWidget(m_banner);

    auto* product = new ProductDropdown(body);
    m_product = product;
    m_product->setObjectName(QStringLiteral("financing-product"));
    m_product->setLeadingIcon(fluentIcon(QStringLiteral("Box24Regular")), 17);
    for (const Json& record : m_setup.products) {
        product->addProduct(FinancingRules::productName(record), FinancingRules::productId(record));
    }
    // findData returns -1 for an unknown id, leaving no selection; submit judges the product by
    // m_productId, not by the index.
    m_product->setCurrentIndex(m_productId.isEmpty() ? -1 : m_product->findData(m_productId));
    // A re-stated request keeps its product.
    m_product->setEnabled(!m_setup.creditCase);
    // activated fires only on a user choice, so the initial setCurrentIndex does not clear the
    // preset term.
    connect(m_product, &QComboBox::activated, this, [this](int index) { chooseProduct(index); });
    m_productError = formErrorLabel(QStringLiteral("financing-product-error"), body);
    column->addWidget(stacked(formCaption(QStringLiteral("Produto de crédito"),
                                          QStringLiteral("financing-product-caption"), body),
                              m_product, m_productError, body));

    m_amount = new QLineEdit(body);
    m_amount->setObjectName(QStringLiteral("financing-amount"));
    m_amount->setPlaceholderText(QStringLiteral("12.500,00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setText(m_setup.amount);
    // Attaches the money formatter to the amount field; amountMessage and amountCents later read
    // the resulting text.
    FormattedInput::attach(m_amount, MoneyInputFormatter::instance());
    m_amountError = formErrorLabel(QStringLiteral("financing-amount-error"), body);
    QWidget* amountBox = stacked(formCaption(QStringLiteral("Montante (MT)"),
                                             QStringLiteral("financing-amount-caption"), body),
                                 m_amount, m_amountError, body);

    m_term = new QLineEdit(body);
    m_term->setObjectName(QStringLiteral("financing-term"));
    m_term->setInputMethodHints(Qt::ImhDigitsOnly);
    m_term->setText(m_setup.term);
    m_termCaption = formCaption(QString(), QStringLiteral("financing-term-caption"), body);
    m_termError = formErrorLabel(QStringLiteral("financing-term-error"), body);
    QWidget* termBox = stacked(m_termCaption, m_term, m_termError, body);
    // The rate line follows the term as it is typed; the term is validated only on "Guardar".
    connect(m_term, &QLineEdit::textChanged, this, [this] { showTerm(); });

    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    row->addWidget(amountBox, 1, Qt::AlignTop);
    row->addWidget(termBox, 1, Qt::AlignTop);
    column->addLayout(row);

    m_rate = kitLabel(QString(), 12, 400, activeTokens().muted, Qt::AlignLeft | Qt::AlignVCenter,
                      std::nullopt, body);
    m_rate->setObjectName(QStringLiteral("financing-rate"));
    m_rate->setWordWrap(true);
    // The rate line is recoloured on theme changes, since kitLabel received the muted colour only
    // once.
    followTheme(m_rate, [this] { setLabelColor(m_rate, activeTokens().muted); });
    // The negative spacing narrows the gap between the amount and term row and the rate line.
    column->addSpacing(-6);
    column->addWidget(m_rate);

    // A new request's body has no member for notes: they are offered only where a re-stated
    // request's reason carries them.
    if (!m_setup.creditCase) {
        column->addStretch(1);
        return body;
    }
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("financing-notes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setPlainText(m_setup.notes);
    // Three lines of text, inside the style's padding (8 above and below) and border.
    m_notes->ensurePolished();
    const QFontMetrics metrics(m_notes->font());
    const int margin = static_cast<int>(m_notes->document()->documentMargin());
    m_notes->setFixedHeight(metrics.lineSpacing() * 3 + 2 * (8 + 1 + margin));
    column->addWidget(stacked(
        formCaption(QStringLiteral("Observações"), QStringLiteral("financing-notes-caption"), body),
        m_notes, nullptr, body));
    column->addStretch(1);
    return body;
}

// The product whose id is chosen; when none matches, the default product; with no products, an
// empty object.
Json FinancingEditor::selectedProduct() const {
    for (const Json& record : m_setup.products) {
        if (FinancingRules::productId(record) == m_productId) {
            return record;
        }
    }
    if (m_setup.defaultProduct >= 0 && m_setup.defaultProduct < m_setup.products.size()) {
        return m_setup.products[m_setup.defaultProduct];
    }
    return Json::object();
}

QString FinancingEditor::amountText() const {
    return m_amount->text();
}

QString FinancingEditor::termText() const {
    return m_term->text();
}

QString FinancingEditor::notesText() const {
    // New requests have no notes field, so their notes are an empty string.
    return m_notes ? m_notes->toPlainText() : QString();
}

// m_riskStarted makes later showings skip the fetch; the zero-delay timer starts it only after the
// showing has been handled.
void FinancingEditor::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    if (!m_riskStarted) {
        m_riskStarted = true;
        // Right after the first showing, once.
        QTimer::singleShot(
            0, this, [this] { detached(loadRisk(), QStringLiteral("financing editor risk")); });
    }
}

// The old client's risk is cleared and the banner hidden at once, so it never stands under the new
// client while the fetch runs.
void FinancingEditor::chooseClient(const QString& id) {
    m_clientId = id;
    m_risk.reset();
    showRisk();
    detached(loadRisk(), QStringLiteral("financing editor risk"));
}

// An index of -1 leaves an empty product id, which submit reports as a missing product.
void FinancingEditor::chooseProduct(int index) {
    const QString id = index < 0 ? QString() : m_product->itemData(index).toString();
    m_productId = id;
    // A term typed for another product's unit means nothing for this one.
    m_term->clear();
    showTerm();
}

// Runs on every keystroke in the term field and on each product change, so the caption,
// placeholder and rate line always describe the chosen product's unit.
void FinancingEditor::showTerm() {
    const CreditProduct product = productModel();
    m_termCaption->setText(FinancingRules::termLabel(product));
    m_term->setPlaceholderText(FinancingRules::termHint(product));
    m_rate->setText(FinancingRules::appliedRate(product, m_term->text()));
}

// The dialog is refitted because showing or hiding the banner changes the body's height.
void FinancingEditor::showRisk() {
    if (FinancingRules::showsRiskBanner(m_risk)) {
        m_banner->show(FinancingRules::riskBannerText(*m_risk), FinancingRules::riskTone(*m_risk));
    } else {
        m_banner->hide();
    }
    fit();
}

// The client id is copied before the await. A failed fetch leaves reply empty, which hides the
// banner. After the await, the QPointer guards against a closed dialog, and a changed m_clientId
// drops a reply for an earlier client.
QCoro::Task<> FinancingEditor::loadRisk() {
    const QString id = m_clientId;
    if (!isCreditUuid(id)) {
        co_return;
    }
    QPointer<FinancingEditor> self(this);
    std::optional<Json> reply;
    try {
        reply = co_await CreditCommands(*m_repository).clientRisk(id);
    } catch (...) {
        // No risk data: no banner and no message.
    }
    if (!self || m_clientId != id) {
        co_return;
    }
    m_risk = std::move(reply);
    showRisk();
}

// An absent message hides the label and clears the input's "error" property; repolish then
// restyles the input.
void FinancingEditor::showError(QWidget* input, QLabel* label,
                                const std::optional<QString>& message) {
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
    input->setProperty("error", message.has_value());
    repolish(input);
}

// Clearing focus ends any editing in progress before the fields are read. Every field is checked
// and shows its message, even when an earlier one already failed.
void FinancingEditor::submit() {
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
    bool valid = m_client->validate();
    const std::optional<QString> product =
        m_productId.isEmpty()
            ? std::optional<QString>(QStringLiteral("Seleccione o produto de crédito."))
            : std::nullopt;
    showError(m_product, m_productError, product);
    const std::optional<QString> amount = FinancingRules::amountMessage(m_amount->text());
    showError(m_amount, m_amountError, amount);
    const std::optional<QString> term = FinancingRules::termMessage(productModel(), m_term->text());
    showError(m_term, m_termError, term);
    valid = valid && !product && !amount && !term;
    if (!valid) {
        fit();
        return;
    }
    // Without a save closure the dialog is simply accepted; with one, saveWhileOpen runs it with
    // the cancel and confirm buttons passed along.
    if (!m_save) {
        done(QDialog::Accepted);
        return;
    }
    saveWhileOpen(this, {m_cancel, m_confirm}, m_save);
}

void FinancingEditor::fit() {
    fitFormDialog(this, m_scroll, m_body, kContentWidth, m_chrome);
}

namespace {

// What the editor's save needs of the confirmed dialog.
struct Confirmed {
    QString clientId;
    QString productId;
    Json product;
    QString amount;
    QString term;
    QString notes;
};

// A controller that is already gone is skipped without error.
QCoro::Task<> reloadController(QPointer<CreditStagesController> controller) {
    if (controller) {
        co_await controller->load();
    }
}

// The save of a confirmed editor: true once saved and reloaded (or when the screen has gone,
// leaving nothing to save it for); false after a refusal, shown over the editor.
QCoro::Task<bool> saveFinancing(DialogContext context, QPointer<CreditStagesController> controller,
                                Repository* repository, FinancingEditorSetup setup,
                                std::function<QCoro::Task<>()> reload, Confirmed confirmed) {
    // If the screen is gone, the save ends as finished without sending anything.
    if (!context.mounted()) {
        co_return true;
    }
    std::optional<QString> failure;
    try {
        const qint64 amountCents = FinancingRules::amountCents(confirmed.amount);
        const std::optional<qint64> term = FinancingRules::readTerm(confirmed.term);
        // An unreadable term is raised as a failure, so it reaches the same refusal path as a
        // server error.
        if (!term) {
            throw FormatError(QStringLiteral("Prazo inválido."));
        }
        const CreditProduct product(confirmed.product);
        const CreditCommands commands(*repository);
        // A new request checks again that the chosen client and product belong to the setup, then
        // converts the typed term in the product's unit into the months and days sent.
        if (!setup.creditCase) {
            const bool knownClient =
                std::any_of(setup.clients.cbegin(), setup.clients.cend(),
                            [&](const ClientChoice& c) { return c.id == confirmed.clientId; });
            const bool knownProduct = std::any_of(
                setup.products.cbegin(), setup.products.cend(), [&](const Json& record) {
                    return FinancingRules::productId(record) == confirmed.productId;
                });
            if (!knownClient || !knownProduct) {
                throw ApiFailure(QStringLiteral("Cliente ou produto de crédito indisponível."));
            }
            const RequestTerm sent =
                FinancingRules::requestTerm(*term, FinancingRules::unitDays(product));
            co_await commands.createRequest(amountCents, confirmed.clientId, sent.months,
                                            confirmed.productId, sent.termDays);
        } else {
            // A re-statement reads the controller's current products, or the setup's when the
            // controller is gone, and sends the amount, term, unit and notes as the reason for the
            // stage change.
            const QList<Json> products = controller ? controller->products() : setup.products;
            if (products.isEmpty()) {
                throw ApiFailure(QStringLiteral("Produto de crédito indisponível."));
            }
            const QString reason = FinancingRules::restatementReason(
                amountCents, *term, product.termUnitLabel(), confirmed.notes);
            co_await commands.changeStage(
                *setup.creditCase, FinancingRules::restatementStage(*setup.creditCase), reason);
        }
        // The caller's reload is preferred; otherwise the controller reloads itself.
        if (reload) {
            co_await reload();
        } else {
            co_await reloadController(controller);
        }
    } catch (const std::exception& error) {
        failure = feedbackMessage(error);
    }
    // Any std::exception becomes a message. A refusal is shown only while the screen stays
    // mounted, and its dialog's answer becomes this save's result.
    if (!failure || !context.mounted()) {
        co_return true;
    }
    co_return co_await showSaveRefusal(context, *failure);
}

} // namespace

QCoro::Task<> openFinancingEditor(DialogContext context,
                                  QPointer<CreditStagesController> controller,
                                  Repository* repository, std::optional<CreditCase> creditCase,
                                  std::function<QCoro::Task<>()> reload) {
    // Without a controller there is no data to build the setup from, so nothing opens.
    if (!controller) {
        co_return;
    }
    auto opening = financingEditorSetup(*controller, creditCase);
    if (auto* refusal = std::get_if<FinancingRefusal>(&opening)) {
        FeedbackOptions options;
        // The loading refusal is shown as information; the other refusals are shown as errors.
        options.kind = refusal->information ? FeedbackKind::info : FeedbackKind::error;
        options.title = refusal->title;
        co_await showFeedbackDialog(context, refusal->message, options);
        co_return;
    }
    FinancingEditorSetup setup = std::get<FinancingEditorSetup>(std::move(opening));
    QPointer<FinancingEditor> editor(new FinancingEditor(context, *repository, setup));
    // The editor owns its save, so it is there whenever the save reads it.
    FinancingEditor* confirmedEditor = editor.data();
    editor->setSave([context, controller, repository, setup, reload, confirmedEditor] {
        return saveFinancing(context, controller, repository, setup, reload,
                             Confirmed{confirmedEditor->clientId(), confirmedEditor->productId(),
                                       confirmedEditor->selectedProduct(),
                                       confirmedEditor->amountText(), confirmedEditor->termText(),
                                       confirmedEditor->notesText()});
    });
    // The success message appears only after an accepted dialog, and only while the screen is
    // still mounted.
    const int result = co_await presentDialog(editor);
    if (result != QDialog::Accepted || !context.mounted()) {
        co_return;
    }
    FeedbackOptions options;
    options.kind = FeedbackKind::success;
    options.title = QStringLiteral("Processo guardado");
    co_await showFeedbackDialog(context, QStringLiteral("Processo confirmado pelo servidor."),
                                options);
}
