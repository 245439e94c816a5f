/*
 * Builds the category-specific panels that the institution settings view adds below its regular
 * fields, reading lists from the controller's working copy and history from its audit data.
 * specialPanels picks the panels for the current category; most of them render a table whose
 * per-row edit buttons start editRecord with the row's list key and index. Every button that
 * starts an asynchronous task passes the returned task to detached with a short label. Image
 * uploads share the m_uploading flag: pickAssetAsked sets it and rebuilds the view, and uploadTile
 * reads it to disable the pick buttons while an upload runs.
 */
#include "app/theme/app_theme.h"
#include "core/async/detached.h"
#include "core/domain/money.h"
#include "features/operations/presentation/system_reset_card.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_detail_dialogs.h"
#include "features/settings/presentation/settings_editors.h"
#include "features/settings/presentation/settings_transfer.h"
#include "features/settings/presentation/settings_uploads.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/widgets/wrap_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns an empty string when the record is not an object, lacks the key, or holds null there;
// otherwise it returns the value's textForm. Callers can therefore read any field of any list
// entry without checking its type first.
QString member(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || record[key].is_null()) {
        return {};
    }
    return textForm(record[key]);
}

// Falls back to an empty array when the key is absent or its value is not an array. Callers can
// then call size() and index the result without any further type check.
Json listOf(const Json& settings, const char* key) {
    const Json list = settings.value(key, Json::array());
    return list.is_array() ? list : Json::array();
}

} // namespace

// Joins up to four parts with '-': the prefix, the current year when includeYear is set, the first
// branch code when includeBranch is set, and the zero-padded next number. For example, prefix
// "FAT", both flags on, first branch code "SED", sequenceDigits "6" and next "42" give
// "FAT-YYYY-SED-000042", where YYYY is the current year. The prefix is always the first part, so
// an empty prefix yields a leading '-'.
QString InstitutionSettingsView::sequencePreview(const Json& record, const Json& settings) {
    QStringList parts = {member(record, "prefix")};
    // Only a JSON boolean true switches the year on; a string such as "true" does not.
    if (settings.value("includeYear", Json()) == true) {
        parts.append(QString::number(QDate::currentDate().year()));
    }
    if (settings.value("includeBranch", Json()) == true) {
        const Json branches = listOf(settings, "branches");
        // Without any branch there is no code to add.
        if (!branches.empty()) {
            // Only the first branch in the list contributes its code, whatever branch the document
            // belongs to.
            parts.append(member(branches[0], "code"));
        }
    }
    // The width falls back to 6 digits when sequenceDigits is missing, not numeric, or not finite.
    int digits = 6;
    bool ok = false;
    const Json& raw = settings.value("sequenceDigits", Json());
    // The value goes through its text form, so both the number 7 and the string " 7 " are
    // accepted.
    const double parsed = (raw.is_null() ? QString() : textForm(raw)).trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed)) {
        // The value is truncated and then clamped to 4..10, so "3.9" becomes 3 and then 4, and
        // "12" becomes 10.
        digits = std::clamp(int(std::trunc(parsed)), 4, 10);
    }
    // rightJustified only pads on the left. A next value longer than the width, such as "1234567"
    // with 4 digits, is kept whole.
    parts.append(member(record, "next").rightJustified(digits, QLatin1Char('0')));
    return parts.join(QLatin1Char('-'));
}

// Chooses panels by comparing category() with fixed keys. An unknown category returns an empty
// list, and the reset card appears only for the data category when m_canEdit is set.
QList<QWidget*> InstitutionSettingsView::specialPanels() {
    const QString key = category();
    QList<QWidget*> panels;
    if (key == QLatin1String("institution")) {
        // Branches use the default allowAdd of records. The signers and templates calls below pass
        // false, so their rows can be edited but no new ones can be added there.
        panels << records(QStringLiteral("branches"), QStringLiteral("Filiais e agências"),
                          {QStringLiteral("Código"), QStringLiteral("Agência"),
                           QStringLiteral("Endereço"), QStringLiteral("Contacto"),
                           QStringLiteral("Responsável"), QStringLiteral("Estado")},
                          {QStringLiteral("code"), QStringLiteral("name"),
                           QStringLiteral("address"), QStringLiteral("phone"),
                           QStringLiteral("manager"), QStringLiteral("status")});
    } else if (key == QLatin1String("identity")) {
        // The identity category shows the upload tiles first, then the document preview, then the
        // signers table.
        panels << uploads();
        panels << documentPreview();
        panels << records(QStringLiteral("signers"), QStringLiteral("Responsáveis por documento"),
                          {QStringLiteral("Documento"), QStringLiteral("Nome"),
                           QStringLiteral("Cargo")},
                          {QStringLiteral("document"), QStringLiteral("name"),
                           QStringLiteral("position")},
                          false);
    } else if (key == QLatin1String("security")) {
        panels << auditPanel();
    } else if (key == QLatin1String("credit")) {
        panels << notice(QStringLiteral(
            "Herança dos produtos: os parâmetros globais funcionam como base. A sobrescrita por "
            "produto fica limitada aos campos e limites autorizados; neste ambiente não altera "
            "contratos nem cálculos existentes."));
    } else if (key == QLatin1String("workflow")) {
        panels << workflowPanel();
    } else if (key == QLatin1String("numbering")) {
        // Numbering shows the sequence table, the templates table, a notice about required fields,
        // and finally the same document preview used by identity.
        panels << sequencesPanel();
        panels << records(QStringLiteral("templates"), QStringLiteral("Templates de documentos"),
                          {QStringLiteral("Documento"), QStringLiteral("Título"),
                           QStringLiteral("Texto complementar"), QStringLiteral("Activo")},
                          {QStringLiteral("document"), QStringLiteral("title"),
                           QStringLiteral("body"), QStringLiteral("active")},
                          false);
        panels << notice(QStringLiteral(
            "Campos obrigatórios preservados: identificação das partes, capital, moeda, juros, "
            "prazo e plano de prestações. O texto complementar não substitui estes campos."));
        panels << documentPreview();
    } else if (key == QLatin1String("finance")) {
        panels << records(QStringLiteral("accounts"), QStringLiteral("Contas de caixa e banco"),
                          {QStringLiteral("Código"), QStringLiteral("Conta"),
                           QStringLiteral("Tipo"), QStringLiteral("Moeda"),
                           QStringLiteral("Estado")},
                          {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type"),
                           QStringLiteral("currency"), QStringLiteral("status")});
    } else if (key == QLatin1String("notifications")) {
        panels << messagesPanel();
    } else if (key == QLatin1String("data")) {
        panels << dataPanel();
        panels << auditPanel();
        if (m_canEdit) {
            // The reset card is built only for users who may edit.
            panels << resetCard();
        }
    } else if (key == QLatin1String("regional")) {
        panels << regionalPreview();
    }
    return panels;
}

namespace {

// Builds the borderless pencil button used for row editing by records, sequencesPanel and
// workflowPanel. The tooltip names the row being edited.
QToolButton* editButton(const QString& tooltip) {
    auto* button = new QToolButton();
    button->setObjectName(QStringLiteral("record-edit"));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setIcon(iconOf(fluentIcon(QStringLiteral("Edit24Regular")), activeTokens().primary,
                           18));
    return button;
}

} // namespace

// Draws any list from the working copy either as an empty-state label or as a table with one row
// per record, plus an optional Adicionar button in the panel header. Each row's edit button
// captures the row index at build time, so the editor opens the record at that position in the
// list. Cells are read with member, so missing fields show as empty text rather than failing.
QWidget* InstitutionSettingsView::records(const QString& listKey, const QString& title,
                                          const QStringList& columns, const QStringList& keys,
                                          bool allowAdd) {
    const Json list = listOf(m_controller.workingCopy(), ss(listKey).c_str());
    QWidget* child = nullptr;
    if (list.empty()) {
        auto* empty =
            new QLabel(QStringLiteral("Ainda não existem registos. Adicione o primeiro para "
                                      "começar."));
        empty->setObjectName(QStringLiteral("records-empty"));
        empty->setWordWrap(true);
        child = empty;
    } else {
        QList<QList<QWidget*>> rows;
        QList<int> widths;
        for (const QString& key : keys) {
            // Column widths must match the cell widths used below: 260 for body and address, 155
            // for every other key. One extra 40 is added for the action column.
            widths << (key == QLatin1String("body") || key == QLatin1String("address") ? 260 : 155);
        }
        widths << 40;
        for (int i = 0; i < int(list.size()); ++i) {
            const Json& record = list[std::size_t(i)];
            QList<QWidget*> cells;
            for (const QString& key : keys) {
                const QString value = member(record, ss(key).c_str());
                // Status and active values are drawn as a badge. The fixed 155-wide holder with a
                // trailing stretch keeps the badge left-aligned at the column's width.
                if (key == QLatin1String("status") || key == QLatin1String("active")) {
                    QWidget* shown = badge(value);
                    auto* holder = new QWidget();
                    holder->setFixedWidth(155);
                    auto* row = new QHBoxLayout(holder);
                    row->setContentsMargins(0, 0, 0, 0);
                    row->addWidget(shown);
                    row->addStretch(1);
                    cells << holder;
                } else {
                    cells << textCell(value, key == QLatin1String("body") ||
                                                     key == QLatin1String("address")
                                                 ? 260
                                                 : 155);
                }
            }
            // The tooltip uses the value of the first key. For a branch with code "SED" it reads
            // "Editar SED".
            auto* edit = editButton(QStringLiteral("Editar ") +
                                    member(record, ss(keys.value(0)).c_str()));
            // listKey, keys and columns are captured by value because the lambda runs after this
            // function has returned.
            connect(edit, &QToolButton::clicked, this, [this, listKey, i, keys, columns] {
                detached(editRecord(listKey, i, keys, columns), QStringLiteral("record editor"));
            });
            cells << edit;
            rows << cells;
        }
        QStringList headers = columns;
        headers << QStringLiteral("Acções");
        // The headers gain an "Acções" column so that they line up with the extra edit cell and
        // the extra 40 width.
        child = table(headers, rows, widths);
    }
    QWidget* action = nullptr;
    if (allowAdd) {
        auto* add = new QPushButton(QStringLiteral("Adicionar"));
        add->setObjectName(QStringLiteral("records-add-") + listKey);
        add->setIcon(iconOf(fluentIcon(QStringLiteral("Add24Regular")), activeTokens().ink, 16));
        connect(add, &QPushButton::clicked, this, [this, listKey, keys, columns] {
            // Passing std::nullopt instead of an index tells editRecord to create a new record
            // rather than edit an existing one.
            detached(editRecord(listKey, std::nullopt, keys, columns),
                     QStringLiteral("record editor"));
        });
        action = add;
    }
    QWidget* card = panel(title, child, action);
    // The object name is derived from the list key, for example "records-branches" or
    // "records-templates".
    card->setObjectName(QStringLiteral("records-") + listKey);
    return card;
}

// Sequences get a dedicated table because each row also shows a live preview. An empty list gives
// a table with no rows, with no empty-state label and no add button. The editor exposes only
// document, prefix and next; the year, branch and digit settings that shape the preview are not
// edited here.
QWidget* InstitutionSettingsView::sequencesPanel() {
    const Json& settings = m_controller.workingCopy();
    const Json list = listOf(settings, "sequences");
    QList<QList<QWidget*>> rows;
    for (int i = 0; i < int(list.size()); ++i) {
        const Json& record = list[std::size_t(i)];
        const QString document = member(record, "document");
        // The preview receives the whole settings object, so the includeYear, includeBranch,
        // branches and sequenceDigits values in the working copy all affect it.
        auto* preview = textCell(sequencePreview(record, settings), 260);
        preview->setObjectName(QStringLiteral("sequence-preview"));
        auto* edit = editButton(QStringLiteral("Editar sequência ") + document);
        connect(edit, &QToolButton::clicked, this, [this, i] {
            detached(editRecord(QStringLiteral("sequences"), i,
                                {QStringLiteral("document"), QStringLiteral("prefix"),
                                 QStringLiteral("next")},
                                {QStringLiteral("Documento"), QStringLiteral("Prefixo"),
                                 QStringLiteral("Próximo número")}),
                     QStringLiteral("record editor"));
        });
        rows << QList<QWidget*>{textCell(document, 130), textCell(member(record, "prefix"), 80),
                                textCell(member(record, "next"), 110), preview, edit};
    }
    QWidget* card = panel(
        QStringLiteral("Sequências automáticas"),
        table({QStringLiteral("Documento"), QStringLiteral("Prefixo"),
               QStringLiteral("Próximo número"), QStringLiteral("Pré-visualização"),
               QStringLiteral("Acção")},
              rows, {130, 80, 110, 260, 40}));
    card->setObjectName(QStringLiteral("records-sequences"));
    return card;
}

// Shows the approval stages twice: as numbered badges in a wrapping row, and in a table with role,
// limit, required flag and edit button. Badges and first-column text share the same "n. stage"
// label, numbered from 1 by list position.
QWidget* InstitutionSettingsView::workflowPanel() {
    const Json list = listOf(m_controller.workingCopy(), "workflow");
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* badges = new QWidget();
    auto* wrap = new WrapLayout(badges, 8, 8);
    QList<QList<QWidget*>> rows;
    for (int i = 0; i < int(list.size()); ++i) {
        const Json& record = list[std::size_t(i)];
        const QString stage = member(record, "stage");
        // The wrap layout lays the badges out left to right with 8 px gaps and wraps them when the
        // row is too narrow.
        wrap->addWidget(badge(QStringLiteral("%1. %2").arg(i + 1).arg(stage)));
        const QString limit = member(record, "limit");
        QString shownLimit = limit;
        bool ok = false;
        // A limit that parses as a finite number is converted to whole cents before formatting.
        // For example "1500.5" becomes llround(150050.0), that is 150050, which is passed to
        // moneyAmount. Text that does not parse is shown unchanged.
        const double number = limit.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number)) {
            shownLimit = moneyAmount(qint64(std::llround(number * 100)));
        }
        auto* limitCell = textCell(shownLimit, 120);
        limitCell->setObjectName(QStringLiteral("workflow-limit"));
        auto* required = new QWidget();
        // The fixed 100-wide holder matches the table's width for the Obrigatória column and keeps
        // the badge left-aligned.
        required->setFixedWidth(100);
        auto* requiredRow = new QHBoxLayout(required);
        requiredRow->setContentsMargins(0, 0, 0, 0);
        requiredRow->addWidget(badge(member(record, "required")));
        requiredRow->addStretch(1);
        auto* edit = editButton(QStringLiteral("Configurar ") + stage);
        connect(edit, &QToolButton::clicked, this, [this, i] {
            detached(editRecord(QStringLiteral("workflow"), i,
                                {QStringLiteral("stage"), QStringLiteral("role"),
                                 QStringLiteral("limit"), QStringLiteral("required")},
                                {QStringLiteral("Etapa"), QStringLiteral("Perfil responsável"),
                                 QStringLiteral("Limite monetário (MZN)"),
                                 QStringLiteral("Obrigatória")}),
                     QStringLiteral("record editor"));
        });
        rows << QList<QWidget*>{textCell(QStringLiteral("%1. %2").arg(i + 1).arg(stage), 220),
                                textCell(member(record, "role"), 180), limitCell, required,
                                edit};
    }
    column->addWidget(badges);
    column->addWidget(table({QStringLiteral("Etapa"), QStringLiteral("Responsável"),
                             QStringLiteral("Limite (MZN)"), QStringLiteral("Obrigatória"),
                             QStringLiteral("Acção")},
                            rows, {220, 180, 120, 100, 40}));
    // No header action is given. The note under the panel explains that rejection ends a request.
    QWidget* card = panel(QStringLiteral("Etapas do ciclo de crédito"), body, nullptr,
                          QStringLiteral("A aprovação pode terminar em rejeição; apenas pedidos "
                                         "aprovados avançam para contrato e desembolso."));
    card->setObjectName(QStringLiteral("records-workflow"));
    return card;
}

// Renders each message as a bordered card whose checkable header shows and hides a details area.
// The details hold the body rendered against the settings, an edit button and a test button. Cards
// are added in list order, and an empty list gives an empty body with only the panel note.
QWidget* InstitutionSettingsView::messagesPanel() {
    const ThemeTokens& tokens = activeTokens();
    const Json& settings = m_controller.workingCopy();
    const Json list = listOf(settings, "messages");
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (int i = 0; i < int(list.size()); ++i) {
        const Json& record = list[std::size_t(i)];
        auto* card = new QFrame();
        card->setObjectName(QStringLiteral("message-card"));
        card->setStyleSheet(QStringLiteral("QFrame#message-card { border: 1px solid %1; "
                                           "border-radius: 12px; }")
                                .arg(cssColor(tokens.line)));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(14, 10, 14, 10);
        auto* header = new QToolButton();
        header->setObjectName(QStringLiteral("message-toggle"));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setAutoRaise(true);
        header->setCheckable(true);
        header->setIcon(iconOf(fluentIcon(QStringLiteral("Chat24Regular")), tokens.primary, 18));
        // The header shows the event on the first line and then channel · state. Only the exact
        // text "Sim" counts as active; any other value, including an empty one, shows "Inactivo".
        header->setText(member(record, "event") + QStringLiteral("\n") + member(record, "channel") +
                        QStringLiteral(" · ") +
                        (member(record, "active") == QLatin1String("Sim")
                             ? QStringLiteral("Activo")
                             : QStringLiteral("Inactivo")));
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        cardColumn->addWidget(header);
        auto* details = new QWidget();
        auto* detailColumn = new QVBoxLayout(details);
        detailColumn->setContentsMargins(0, 6, 0, 0);
        // renderSettingsMessage receives the working copy so the placeholders listed in the panel
        // note can be filled from the current settings.
        auto* rendered = new QLabel(renderSettingsMessage(member(record, "body"), settings));
        rendered->setObjectName(QStringLiteral("message-rendered"));
        rendered->setWordWrap(true);
        detailColumn->addWidget(rendered);
        auto* buttons = new QHBoxLayout();
        auto* edit = new QPushButton(QStringLiteral("Editar mensagem"));
        edit->setObjectName(QStringLiteral("message-edit"));
        connect(edit, &QPushButton::clicked, this, [this, i] {
            detached(editRecord(QStringLiteral("messages"), i,
                                {QStringLiteral("event"), QStringLiteral("channel"),
                                 QStringLiteral("body"), QStringLiteral("active")},
                                {QStringLiteral("Evento"), QStringLiteral("Canal"),
                                 QStringLiteral("Mensagem"), QStringLiteral("Activo")}),
                     QStringLiteral("record editor"));
        });
        buttons->addWidget(edit);
        auto* test = new QPushButton(QStringLiteral("Testar pré-visualização"));
        test->setObjectName(QStringLiteral("message-test"));
        // The record is copied into the lambda as it was when the card was built, while the
        // working copy is read again when the button is clicked.
        connect(test, &QPushButton::clicked, this, [this, record] {
            detached(showMessageTest(DialogContext(this), record, m_controller.workingCopy()),
                     QStringLiteral("message test"));
        });
        buttons->addWidget(test);
        buttons->addStretch(1);
        detailColumn->addLayout(buttons);
        // Details start hidden. Passing details as the connection's receiver ends the connection
        // when details is destroyed.
        details->setVisible(false);
        connect(header, &QToolButton::toggled, details, &QWidget::setVisible);
        cardColumn->addWidget(details);
        column->addWidget(card);
    }
    return panel(QStringLiteral("Eventos e mensagens"), body, nullptr,
                 QStringLiteral("Variáveis: {cliente}, {referencia}, {valor}, {instituicao}. Os "
                                "testes apresentam a mensagem sem efectuar envios."));
}

// Lists the audit history, newest first, capped at the 100 most recent entries. A missing,
// non-array or empty audit shows an explanatory label instead. Each row's button opens a dialog
// with a copy of that entry.
QWidget* InstitutionSettingsView::auditPanel() {
    const Json audit = m_controller.audit();
    QWidget* child = nullptr;
    if (!audit.is_array() || audit.empty()) {
        auto* none = new QLabel(QStringLiteral(
            "Nenhuma alteração guardada. O primeiro registo será criado ao guardar."));
        none->setObjectName(QStringLiteral("audit-empty"));
        none->setWordWrap(true);
        child = none;
    } else {
        QList<QList<QWidget*>> rows;
        const int count = int(audit.size());
        // The loop walks backwards from the last index down to max(0, count - 100). With 250
        // entries it visits indices 249 down to 150; with 30 it visits 29 down to 0.
        for (int i = count - 1; i >= std::max(0, count - 100); --i) {
            const Json& entry = audit[std::size_t(i)];
            QString at = member(entry, "at");
            // The first 'T' in the timestamp becomes a space, and everything from the first '.'
            // onward is dropped. This turns an ISO-style "dateTtime.fraction" value into "date
            // time" and discards any suffix after the dot.
            const qsizetype t = at.indexOf(QLatin1Char('T'));
            if (t >= 0) {
                at[t] = QLatin1Char(' ');
            }
            const qsizetype dot = at.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                at.truncate(dot);
            }
            const Json changes = entry.value("changes", Json::array());
            // This button named count shadows the integer count only inside the loop body. The
            // loop condition still uses the integer. When changes is not an array, the button
            // reads "0 alterações".
            auto* count = new QPushButton(QStringLiteral("%1 alterações")
                                              .arg(changes.is_array() ? changes.size() : 0));
            count->setObjectName(QStringLiteral("audit-changes"));
            count->setProperty("kind", QStringLiteral("subtle"));
            connect(count, &QPushButton::clicked, this, [this, entry] {
                detached(showAuditDetails(DialogContext(this), entry),
                         QStringLiteral("audit details"));
            });
            auto* atCell = textCell(at, 180);
            atCell->setObjectName(QStringLiteral("audit-at"));
            rows << QList<QWidget*>{atCell, textCell(member(entry, "actor"), 180),
                                    textCell(member(entry, "action"), 230), count};
        }
        child = table({QStringLiteral("Data / hora"), QStringLiteral("Utilizador"),
                       QStringLiteral("Acção"), QStringLiteral("Alterações")},
                      rows, {180, 180, 230, 140});
    }
    QWidget* card = panel(QStringLiteral("Histórico de alterações"), child, nullptr,
                          QStringLiteral("Histórico de consulta das alterações guardadas. Os "
                                         "eventos remotos são preservados pelo serviço central."));
    card->setObjectName(QStringLiteral("audit-panel"));
    return card;
}

// Shows the export notice and three buttons, laid out by a wrap layout with 10 px gaps: backup,
// export and import. Each button starts its transfer task with the controller and this view's
// prompter, and the backup call adds a true flag that the plain export does not pass.
QWidget* InstitutionSettingsView::dataPanel() {
    const ThemeTokens& tokens = activeTokens();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(notice(QStringLiteral("A exportação inclui as definições gerais e "
                                            "institucionais guardadas. Dados operacionais e "
                                            "credenciais não são incluídos.")));
    auto* buttons = new QWidget();
    auto* wrap = new WrapLayout(buttons, 10, 10);
    // The helper captures tokens and wrap by reference. This works because it is called only while
    // dataPanel is running. Filled buttons get the "filled" kind property and an icon coloured for
    // the primary background.
    const auto add = [&](const QString& text, const QString& name, const QString& icon,
                         bool filled) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        if (filled) {
            button->setProperty("kind", QStringLiteral("filled"));
        }
        button->setIcon(iconOf(fluentIcon(icon), filled ? tokens.onPrimary : tokens.ink,
                               16));
        wrap->addWidget(button);
        return button;
    };
    // The controller is passed as a QPointer so the long-running export and import tasks can tell
    // whether it still exists.
    QPointer<InstitutionSettingsController> controller(&m_controller);
    connect(add(QStringLiteral("Criar backup local"), QStringLiteral("data-backup"),
                QStringLiteral("Save24Regular"), true),
            &QPushButton::clicked, this, [this, controller] {
                detached(exportSettings(controller, prompter(), true),
                         QStringLiteral("settings backup"));
            });
    connect(add(QStringLiteral("Exportar definições"), QStringLiteral("data-export"),
                QStringLiteral("ArrowExport24Regular"), false),
            &QPushButton::clicked, this, [this, controller] {
                detached(exportSettings(controller, prompter()),
                         QStringLiteral("settings export"));
            });
    connect(add(QStringLiteral("Importar / restaurar JSON"), QStringLiteral("data-import"),
                QStringLiteral("ArrowImport24Regular"), false),
            &QPushButton::clicked, this, [this, controller] {
                detached(importSettings(controller, prompter()),
                         QStringLiteral("settings import"));
            });
    column->addWidget(buttons);
    QWidget* card = panel(QStringLiteral("Portabilidade e cópias de segurança"), body);
    card->setObjectName(QStringLiteral("data-panel"));
    return card;
}

QWidget* InstitutionSettingsView::resetCard() {
    // The reset may end after this screen is gone; the reload still belongs to the controller.
    QPointer<InstitutionSettingsController> controller(&m_controller);
    // The callback captures only the QPointer, not this, and reloads only while the controller is
    // still alive.
    auto* card = new SystemResetCard(m_controller.repository(), [controller] {
        if (controller) {
            detached(controller->load(), QStringLiteral("settings reload after reset"));
        }
    });
    card->setObjectName(QStringLiteral("system-reset-card"));
    // The panels stand 16 apart; the card keeps 18 from the history above it.
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 2, 0, 0);
    column->addWidget(card);
    return holder;
}

// Arranges one upload tile per image kind in a grid whose column count depends on the panel's
// inner width: 640 or more gives 3 columns, 400 to 639 gives 2, and less gives 1. For example, a
// content width of 700 leaves 660, so there are 3 columns. Tiles fill the grid row by row, so the
// fourth tile lands at row 1, column 0.
QWidget* InstitutionSettingsView::uploads() {
    auto* body = new QWidget();
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(14);
    // The panel's inner width: the content less the card's margins.
    const int width = contentWidth() - 40;
    const int columns = width >= 640 ? 3 : width >= 400 ? 2 : 1;
    int position = 0;
    for (const ImageKind& kind : imageKinds()) {
        grid->addWidget(uploadTile(kind.kind, QString::fromUtf8(kind.label)),
                        position / columns, position % columns);
        ++position;
    }
    // Equal stretch on every column keeps the tiles the same width as the panel grows.
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    QWidget* card = panel(QStringLiteral("Elementos da identidade"), body, nullptr,
                          QStringLiteral("O logotipo guardado é aplicado ao sistema. Os documentos "
                                         "usam os elementos institucionais da versão guardada."));
    card->setObjectName(QStringLiteral("uploads-panel"));
    return card;
}

// Builds one tile for an image kind. It shows a preview or a placeholder, a caption with the file
// name or the accepted formats, a pick button, and, only when an asset is stored, a remove button.
// An asset counts as present only when assets is an object holding a non-null entry for this kind.
QWidget* InstitutionSettingsView::uploadTile(const char* kind, const QString& label) {
    const ThemeTokens& tokens = activeTokens();
    const QString name = QString::fromUtf8(kind);
    const Json& settings = m_controller.workingCopy();
    const Json assets = settings.value("assets", Json::object());
    const bool present = assets.is_object() && assets.contains(kind) && !assets[kind].is_null();

    auto* tile = new QFrame();
    tile->setObjectName(QStringLiteral("upload-tile-") + name);
    tile->setStyleSheet(QStringLiteral("QFrame#upload-tile-%1 { border: 1px solid %2; "
                                       "border-radius: 10px; }")
                            .arg(name, cssColor(tokens.line)));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto* title = new QLabel(label);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);

    auto* preview = new QLabel();
    preview->setObjectName(QStringLiteral("upload-preview-") + name);
    preview->setFixedHeight(76);
    preview->setAlignment(Qt::AlignCenter);
    // When a stored asset's bytes are missing or cannot be decoded, the tile shows "Imagem
    // inválida" instead of an image.
    if (present) {
        QImage image;
        const std::optional<QByteArray> bytes = institutionAsset(settings, name);
        if (bytes && image.loadFromData(*bytes)) {
            const qreal ratio = qApp->devicePixelRatio();
            // The image is scaled to fit 240x76 logical pixels times the device pixel ratio,
            // keeping its aspect ratio. Setting the same ratio on the pixmap then makes it draw at
            // logical size but at full resolution on high-DPI screens.
            QPixmap pixmap = QPixmap::fromImage(image.scaled(
                QSize(240, 76) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
            preview->setPixmap(pixmap);
        } else {
            preview->setText(QStringLiteral("Imagem inválida"));
        }
    } else {
        // With no asset, a muted placeholder icon is shown: a pen for the signature kind and a
        // generic image for every other kind.
        const QString icon = name == QLatin1String("signature") ? QStringLiteral("Pen24Regular")
                                                                : QStringLiteral("Image24Regular");
        preview->setPixmap(iconPixmap(fluentIcon(icon), 32, tokens.muted, qApp->devicePixelRatio()));
    }
    column->addWidget(preview);

    // The file name comes from the asset entry's name field. An entry without that field gives an
    // empty caption.
    const QString fileName = present ? member(assets[kind], "name") : QString();
    auto* caption = new QLabel();
    caption->setObjectName(QStringLiteral("upload-name-") + name);
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(11);
    caption->setFont(captionFont);
    const QString shown = present ? fileName : QStringLiteral("PNG ou JPG · até 2 MB");
    caption->setToolTip(shown);
    // The smaller font is set before the text is measured, so the 200 px elision uses the font
    // that will actually be drawn. The full text stays available in the tooltip and in the
    // fullText property.
    caption->setText(caption->fontMetrics().elidedText(shown, Qt::ElideRight, 200));
    caption->setProperty("fullText", shown);
    column->addWidget(caption);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(4);
    actions->addStretch(1);
    auto* pick = new QPushButton(QStringLiteral("Escolher imagem"));
    pick->setObjectName(QStringLiteral("upload-pick-") + name);
    pick->setProperty("kind", QStringLiteral("subtle"));
    pick->setIcon(iconOf(fluentIcon(QStringLiteral("ArrowUpload24Regular")), tokens.primary, 16));
    // Pick buttons are disabled while an upload is in progress. pickAssetAsked also refuses to
    // start a second upload if one is clicked anyway.
    pick->setEnabled(!m_uploading);
    connect(pick, &QPushButton::clicked, this,
            [this, name] { detached(pickAssetAsked(name), QStringLiteral("image upload")); });
    actions->addWidget(pick);
    if (present) {
        auto* remove = new QToolButton();
        remove->setObjectName(QStringLiteral("upload-remove-") + name);
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Remover ") + label);
        remove->setIcon(iconOf(fluentIcon(QStringLiteral("Delete24Regular")), tokens.scheme.error,
                               18));
        connect(remove, &QToolButton::clicked, this,
                [this, name] { removeAsset(m_controller, name); });
        actions->addWidget(remove);
    }
    actions->addStretch(1);
    column->addLayout(actions);
    return tile;
}

// Runs one image pick at a time. It sets m_uploading, rebuilds the view so the tiles show disabled
// pick buttons, awaits pickAsset, then clears the flag and rebuilds again. The QPointer guard is
// checked after the await because the view may have been destroyed in the meantime, and members
// must not be touched then.
QCoro::Task<> InstitutionSettingsView::pickAssetAsked(QString kind) {
    if (m_uploading) {
        co_return;
    }
    QPointer<InstitutionSettingsView> guard(this);
    m_uploading = true;
    rebuild();
    try {
        // The controller is passed as a QPointer so pickAsset can detect that the controller has
        // gone during the dialog.
        co_await pickAsset(QPointer<InstitutionSettingsController>(&m_controller), prompter(),
                           kind);
    } catch (...) {
        // On failure the busy state is cleared only if the view still exists. The exception is
        // then rethrown so that the caller awaiting this task receives it.
        if (guard) {
            m_uploading = false;
            rebuild();
        }
        throw;
    }
    if (guard) {
        m_uploading = false;
        rebuild();
    }
}
