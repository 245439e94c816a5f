/*
 * Builds the read-only dialogs opened from the settings panels: a preview of a message template
 * rendered against given settings, and the details of one audit entry with a foldable before/after
 * tile per change. Each dialog gets a single filled Concluir button, which is wired to close it
 * only after the dialog has been made. The show functions check that the context is still mounted,
 * then build the dialog and await it.
 */
#include "features/settings/presentation/settings_detail_dialogs.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "kit/kit_text.h"
#include "kit/premium_dialog.h"
#include "services/pdf/institution_document.h"
#include "features/settings/application/settings_labels.h"

#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button reaches its dialog only once the dialog exists; the dialog is made after its
// actions, so the connection is made afterwards.
void closeOnDone(PremiumDialog* dialog, QPushButton* done) {
    // Closing with true ends the awaited dialog through its done button.
    QObject::connect(done, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(true); });
}

QPushButton* makeDoneButton() {
    auto* done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("details-done"));
    done->setProperty("kind", "filled");
    done->setCursor(Qt::PointingHandCursor);
    return done;
}

// One change of an audit entry: a header that opens and closes the before and after values.
QWidget* changeTile(const Json& change) {
    const ThemeTokens& t = activeTokens();
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("audit-change"));
    card->setStyleSheet(QStringLiteral("QFrame#audit-change { border: 1px solid %1; "
                                       "border-radius: 12px; }")
                            .arg(cssColor(t.scheme.outlineVariant)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QToolButton(card);
    header->setObjectName(QStringLiteral("audit-change-header"));
    // The header names the changed field through settingsLabel, so it shows the field's label
    // rather than its raw key.
    header->setText(settingsLabel(textForm(member(change, "field"))));
    header->setCheckable(true);
    header->setChecked(false);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::RightArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setAutoRaise(true);
    header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; "
                                         "padding: 12px 14px; color: %1; font-weight: 600; }")
                              .arg(cssColor(t.ink)));
    header->setCursor(Qt::PointingHandCursor);
    column->addWidget(header);

    auto* values = new QWidget(card);
    values->setObjectName(QStringLiteral("audit-change-values"));
    auto* inner = new QVBoxLayout(values);
    inner->setContentsMargins(16, 16, 16, 16);
    // Before and after values are dumped as JSON with an indent of 2, so objects and arrays span
    // several lines.
    inner->addWidget(
        new DetailFields({{QStringLiteral("Anterior"), auditValueText(member(change, "before"))},
                          {QStringLiteral("Novo"), auditValueText(member(change, "after"))}},
                         values));
    values->setVisible(false);
    column->addWidget(values);
    // Values start hidden. Checking the header shows them and turns the arrow from right to down,
    // and unchecking reverses both.
    QObject::connect(header, &QToolButton::toggled, values, [header, values](bool open) {
        values->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return card;
}

} // namespace

PremiumDialog* messageTestDialog(const DialogContext& context, const Json& record,
                                 const Json& settings) {
    const ThemeTokens& t = activeTokens();
    const QString channel = textForm(member(record, "channel"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DetailFields(
        {{QStringLiteral("Destinatária de exemplo"), InstitutionDocument::sampleClientName()},
         {QStringLiteral("Canal"), channel}}));
    column->addSpacing(20);
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("message-test-box"));
    box->setStyleSheet(QStringLiteral("QFrame#message-test-box { background: %1; "
                                      "border-radius: 12px; }")
                           .arg(cssColor(t.scheme.surfaceContainerLow)));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(20, 20, 20, 20);
    // The template body is rendered against the settings passed in. The text is selectable so the
    // preview can be copied.
    QLabel* text = kitLabel(renderSettingsMessage(textForm(member(record, "body")), settings),
                            t.text.bodyMedium.size, 400, t.ink, Qt::AlignLeft | Qt::AlignTop,
                            std::nullopt, box);
    text->setObjectName(QStringLiteral("message-test-body"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(text);
    column->addWidget(box);

    QPushButton* done = makeDoneButton();
    auto* dialog = new PremiumDialog(context, textForm(member(record, "event")), body, {done},
                                     QStringLiteral("Pré-visualização · ") + channel +
                                         QStringLiteral(" · Nenhuma mensagem será enviada"),
                                     mdl2Icon(0xE715), 760);
    closeOnDone(dialog, done);
    return dialog;
}

QCoro::Task<> showMessageTest(DialogContext context, Json record, Json settings) {
    // When the context is no longer mounted, nothing is built or shown.
    if (!context.mounted()) {
        co_return;
    }
    co_await showPremiumDialog(messageTestDialog(context, record, settings));
}

// The mode row is the same fixed text for every entry.
QList<QPair<QString, QString>> auditDetailFields(const Json& entry) {
    return {{QStringLiteral("Responsável"), textForm(member(entry, "actor"))},
            {QStringLiteral("Data / hora"), textForm(member(entry, "at"))},
            {QStringLiteral("Operação"), textForm(member(entry, "action"))},
            {QStringLiteral("Modo"), QStringLiteral("Demonstração local")}};
}

QString auditValueText(const Json& value) {
    return QString::fromUtf8(dumpJson(value, 2));
}

PremiumDialog* auditDetailsDialog(const DialogContext& context, const Json& entry) {
    const ThemeTokens& t = activeTokens();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DetailFields(auditDetailFields(entry)));
    column->addSpacing(24);
    QLabel* heading = kitLabel(QStringLiteral("Valores anteriores e novos"),
                               t.text.titleMedium.size, t.text.titleMedium.weight, t.ink,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, body);
    heading->setObjectName(QStringLiteral("audit-changes-heading"));
    column->addWidget(heading);
    column->addSpacing(12);
    const Json& changes = member(entry, "changes");
    // An entry whose changes member is missing or not an array shows only its fields and the
    // heading, with no tiles.
    if (changes.is_array()) {
        for (const Json& change : changes) {
            column->addWidget(changeTile(change));
            column->addSpacing(10);
        }
    }

    // An empty module falls back to "Alteração" in the dialog.
    const QString module = textForm(member(entry, "module"));
    QPushButton* done = makeDoneButton();
    auto* dialog = new PremiumDialog(context, QStringLiteral("Detalhes da alteração"), body, {done},
                                     module.isEmpty() ? QStringLiteral("Alteração") : module,
                                     mdl2Icon(0xE81C), 860);
    closeOnDone(dialog, done);
    return dialog;
}

QCoro::Task<> showAuditDetails(DialogContext context, Json entry) {
    if (!context.mounted()) {
        co_return;
    }
    co_await showPremiumDialog(auditDetailsDialog(context, entry));
}
