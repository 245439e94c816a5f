/*
 * Builds the card panels of the institution settings screen, from tables of records, numbering,
 * workflow stages and message templates to change history, data transfer, system reset and
 * identity images. Each panel reads from the screen's controller in refresh(), which can run many
 * times. Tables rebuild their models on each call. Panels that build widgets by hand compare a
 * snapshot with the one last built and rebuild only on change, retiring the old widgets through
 * deleteLater. Edits go back to the screen through startEditRecord, given a list key, a row (or
 * none for a new record), keys and labels. Dialogs and file work run as detached coroutines, and
 * pickAssetAsked holds an uploading flag for the whole picker.
 */
#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "core/domain/money.h"
#include "kit/data_table.h"
#include "kit/kit_text.h"
#include "features/operations/presentation/system_reset_card.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_detail_dialogs.h"
#include "features/settings/presentation/settings_editors.h"
#include "features/settings/presentation/settings_panels.h"
#include "features/settings/presentation/settings_table_models.h"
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

#include "kit/wrap_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads one member of a JSON object as text. A non-object record, a missing key and a null value
// all give an empty string, so callers treat absent and empty alike.
QString member(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || record[key].is_null()) {
        return {};
    }
    return textForm(record[key]);
}

// Returns the named member only when it is an array. A missing member or one of another type gives
// an empty array, so loops over the result need no type checks.
Json listOf(const Json& settings, const char* key) {
    const Json list = settings.value(key, Json::array());
    return list.is_array() ? list : Json::array();
}

} // namespace

// Builds the sample number shown for a sequence by joining parts with dashes: the prefix, the
// current year when includeYear is exactly true, the first branch's code when includeBranch is
// exactly true, and the record's next number padded with zeros. For example, prefix "CR",
// includeYear false, includeBranch true with first branch code "B1", sequenceDigits "4.9" and next
// "7" give "CR-B1-0007".
QString InstitutionSettingsView::sequencePreview(const Json& record, const Json& settings) {
    QStringList parts = {member(record, "prefix")};
    // Comparing with true means a string such as "true" or the number 1 does not switch the year
    // on.
    if (settings.value("includeYear", Json()) == true) {
        parts.append(QString::number(QDate::currentDate().year()));
    }
    if (settings.value("includeBranch", Json()) == true) {
        const Json branches = listOf(settings, "branches");
        // Without any branch there is no code to add.
        if (!branches.empty()) {
            parts.append(member(branches[0], "code"));
        }
    }
    // Six digits is the padding when sequenceDigits is absent, null, not numeric or not finite.
    int digits = 6;
    bool ok = false;
    const Json& raw = settings.value("sequenceDigits", Json());
    // Numbers and numeric text are both accepted because both go through their text form, so "8"
    // and 8 both parse to 8.
    const double parsed = (raw.is_null() ? QString() : textForm(raw)).trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed)) {
        // The fraction is cut before clamping to 4..10, so "12" becomes 10, "3" becomes 4 and
        // "4.9" becomes 4.
        digits = std::clamp(int(std::trunc(parsed)), 4, 10);
    }
    // rightJustified only pads, so a next number longer than the digit count is kept whole rather
    // than cut.
    parts.append(member(record, "next").rightJustified(digits, QLatin1Char('0')));
    return parts.join(QLatin1Char('-'));
}

namespace {

// Takes a built part out at once and deletes it later: the change that replaced it may have come
// from one of its own buttons.
void retire(QWidget* widget) {
    if (widget != nullptr) {
        widget->hide();
        // Unparenting also takes the widget out of its parent's layout at once, so the replacement
        // added afterwards is the only one laid out.
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

QIcon editIcon() {
    return iconOf(fluentIcon(QStringLiteral("Edit24Regular")), activeTokens().primary, 18);
}

// Builds the table shared by the list panels: unframed, with a visible row limit of 12. Striping
// follows the working copy's stripedTables flag, which must be exactly true.
DataTable* recordsTable(InstitutionSettingsView& screen, SettingsRecordsModel* model,
                        const QList<int>& widths) {
    auto* table = new DataTable();
    table->setFramed(false);
    table->setModel(model);
    table->setColumnWidths(widths);
    table->setVisibleRowLimit(12);
    table->setStriped(screen.controller().workingCopy().value("stripedTables", Json(false)) ==
                      true);
    return table;
}

// Re-reads stripedTables on each refresh, so toggling it in the working copy reaches tables
// already built.
void refreshStripes(InstitutionSettingsView& screen, DataTable* table) {
    table->setStriped(screen.controller().workingCopy().value("stripedTables", Json(false)) ==
                      true);
}

} // namespace

// ---- record lists ----

SettingsRecordsPanel::SettingsRecordsPanel(InstitutionSettingsView& screen, const QString& listKey,
                                           const QString& title, const QStringList& columns,
                                           const QStringList& keys, bool allowAdd)
    : SettingsPanelCard(title,
                        [&] {
                            // The base card takes the add button as a constructor argument, so the
                            // button is made in a lambda that is called at once inside the
                            // initialiser list. With allowAdd false the card gets a null button.
                            if (!allowAdd) {
                                return static_cast<QPushButton*>(nullptr);
                            }
                            auto* add = new QPushButton(QStringLiteral("Adicionar"));
                            add->setObjectName(QStringLiteral("records-add-") + listKey);
                            add->setIcon(iconOf(fluentIcon(QStringLiteral("Add24Regular")),
                                                activeTokens().ink, 16));
                            // The click lambda copies listKey, keys and columns because the
                            // constructor's arguments are gone by the time it runs. Passing
                            // std::nullopt as the row asks the screen for a new record rather than
                            // an edit.
                            QObject::connect(add, &QPushButton::clicked, &screen,
                                             [&screen, listKey, keys, columns] {
                                                 screen.startEditRecord(listKey, std::nullopt, keys,
                                                                        columns);
                                             });
                            return add;
                        }()),
      m_screen(screen), m_listKey(listKey) {
    setObjectName(QStringLiteral("records-") + listKey);
    m_model = new SettingsRecordsModel(columns, keys, this);
    // Values under the status and active keys are drawn as badges, and every other column stays
    // plain text.
    m_model->setBadgeKeys({QStringLiteral("status"), QStringLiteral("active")});
    // Widths follow the keys: body and address get 260, every other key gets 155. So keys {name,
    // address} give widths {155, 260}.
    QList<int> widths;
    for (const QString& key : keys) {
        widths << (key == QLatin1String("body") || key == QLatin1String("address") ? 260 : 155);
    }
    m_table = recordsTable(screen, m_model, widths);
    m_table->setEmptyText(
        QStringLiteral("Ainda não existem registos. Adicione o primeiro para começar."));
    // Actions are built per row. The label uses the row's text under the first key, and the edit
    // passes the row index so the screen edits that entry of the list.
    m_table->setRowActions([this, listKey, keys, columns](int row) {
        const QString first = SettingsRecordsModel::memberText(m_model->record(row), keys.value(0));
        return QList<DataTableAction>{{QStringLiteral("record-edit"), QString(),
                                       QStringLiteral("Editar ") + first, editIcon(),
                                       [this, listKey, row, keys, columns] {
                                           m_screen.startEditRecord(listKey, row, keys, columns);
                                       }}};
    });
    body()->addWidget(m_table);
}

void SettingsRecordsPanel::refresh() {
    // Re-reads the list from the working copy each time. A missing or non-array list leaves the
    // table empty, and the table then shows its empty text.
    m_model->setRecords(listOf(m_screen.controller().workingCopy(), ss(m_listKey).c_str()));
    refreshStripes(m_screen, m_table);
}

// ---- numbering ----

SettingsSequencesPanel::SettingsSequencesPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Sequências automáticas")), m_screen(screen) {
    setObjectName(QStringLiteral("records-sequences"));
    m_model = new SettingsRecordsModel({QStringLiteral("Documento"), QStringLiteral("Prefixo"),
                                        QStringLiteral("Próximo número"),
                                        QStringLiteral("Pré-visualização")},
                                       {QStringLiteral("document"), QStringLiteral("prefix"),
                                        QStringLiteral("next"), QStringLiteral("preview")},
                                       this);
    // The preview column is not stored in the records. It is computed from the record and the
    // current working copy, so changing includeYear, includeBranch or sequenceDigits changes it on
    // the next refresh.
    m_model->setCellText([this](const Json& record, int, const QString& key) {
        if (key == QLatin1String("preview")) {
            return InstitutionSettingsView::sequencePreview(record,
                                                            m_screen.controller().workingCopy());
        }
        return SettingsRecordsModel::memberText(record, key);
    });
    m_table = recordsTable(screen, m_model, {130, 80, 110, 260});
    m_table->setRowActions(
        [this](int row) {
            const QString document =
                SettingsRecordsModel::memberText(m_model->record(row), QStringLiteral("document"));
            return QList<DataTableAction>{
                {QStringLiteral("record-edit"), QString(),
                 QStringLiteral("Editar sequência ") + document, editIcon(), [this, row] {
                     // The edit gets only document, prefix and next, because the preview column is
                     // derived and has nothing to edit.
                     m_screen.startEditRecord(QStringLiteral("sequences"), row,
                                              {QStringLiteral("document"), QStringLiteral("prefix"),
                                               QStringLiteral("next")},
                                              {QStringLiteral("Documento"),
                                               QStringLiteral("Prefixo"),
                                               QStringLiteral("Próximo número")});
                 }}};
        },
        QStringLiteral("Acção"));
    body()->addWidget(m_table);
}

void SettingsSequencesPanel::refresh() {
    m_model->setRecords(listOf(m_screen.controller().workingCopy(), "sequences"));
    refreshStripes(m_screen, m_table);
}

// ---- workflow ----

QString SettingsWorkflowPanel::limitText(const QString& limit) {
    // A numeric limit such as "1500" or " 1500 " is formatted by unitsAmount. Text that does not
    // parse, including empty text, is shown unchanged.
    bool ok = false;
    const double number = limit.trimmed().toDouble(&ok);
    if (ok && std::isfinite(number)) {
        return unitsAmount(number);
    }
    return limit;
}

SettingsWorkflowPanel::SettingsWorkflowPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Etapas do ciclo de crédito"), nullptr,
                        QStringLiteral("A aprovação pode terminar em rejeição; apenas pedidos "
                                       "aprovados avançam para contrato e desembolso.")),
      m_screen(screen) {
    setObjectName(QStringLiteral("records-workflow"));
    m_badges = new QWidget();
    // The badges above the table show the stages in order and wrap onto new lines as the width
    // allows.
    m_badgeWrap = new WrapLayout(m_badges, 8, 8);
    body()->addWidget(m_badges);
    m_model =
        new SettingsRecordsModel({QStringLiteral("Etapa"), QStringLiteral("Responsável"),
                                  QStringLiteral("Limite (MZN)"), QStringLiteral("Obrigatória")},
                                 {QStringLiteral("stage"), QStringLiteral("role"),
                                  QStringLiteral("limit"), QStringLiteral("required")},
                                 this);
    m_model->setBadgeKeys({QStringLiteral("required")});
    // Stage cells are numbered from the row index, so the third stage "Contrato" reads "3.
    // Contrato". The number is only shown and is never stored in the record.
    m_model->setCellText([](const Json& record, int row, const QString& key) {
        const QString text = SettingsRecordsModel::memberText(record, key);
        if (key == QLatin1String("stage")) {
            return QStringLiteral("%1. %2").arg(row + 1).arg(text);
        }
        if (key == QLatin1String("limit")) {
            return limitText(text);
        }
        return text;
    });
    m_table = recordsTable(screen, m_model, {220, 180, 120, 100});
    m_table->setRowActions(
        [this](int row) {
            const QString stage =
                SettingsRecordsModel::memberText(m_model->record(row), QStringLiteral("stage"));
            return QList<DataTableAction>{
                {QStringLiteral("record-edit"), QString(), QStringLiteral("Configurar ") + stage,
                 editIcon(), [this, row] {
                     m_screen.startEditRecord(
                         QStringLiteral("workflow"), row,
                         {QStringLiteral("stage"), QStringLiteral("role"), QStringLiteral("limit"),
                          QStringLiteral("required")},
                         {QStringLiteral("Etapa"), QStringLiteral("Perfil responsável"),
                          QStringLiteral("Limite monetário (MZN)"), QStringLiteral("Obrigatória")});
                 }}};
        },
        QStringLiteral("Acção"));
    body()->addWidget(m_table);
}

void SettingsWorkflowPanel::refresh() {
    const Json list = listOf(m_screen.controller().workingCopy(), "workflow");
    QStringList stages;
    // Labels are built the same way as the stage cells, so badge and table numbering agree.
    for (std::size_t i = 0; i < list.size(); ++i) {
        stages << QStringLiteral("%1. %2").arg(i + 1).arg(member(list[i], "stage"));
    }
    // Badges are rebuilt only when the labels change, so repeated refreshes with the same stages
    // keep the existing widgets.
    if (stages != m_stages) {
        m_stages = stages;
        // Taking item 0 until none is left empties the layout. Both the widget and the layout item
        // are deleted here, because taking an item out does not delete it.
        while (QLayoutItem* item = m_badgeWrap->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString& stage : stages) {
            m_badgeWrap->addWidget(new SettingsBadge(stage));
        }
    }
    m_model->setRecords(list);
    refreshStripes(m_screen, m_table);
}

// ---- messages ----

SettingsMessagesPanel::SettingsMessagesPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Eventos e mensagens"), nullptr,
                        QStringLiteral("Variáveis: {cliente}, {referencia}, {valor}, "
                                       "{instituicao}. Os testes apresentam a mensagem sem "
                                       "efectuar envios.")),
      m_screen(screen) {}

void SettingsMessagesPanel::refresh() {
    const Json& settings = m_screen.controller().workingCopy();
    const Json list = listOf(settings, "messages");
    // Cards are rebuilt when none exist yet or when the list differs from the one last built.
    // Other refreshes only update the rendered texts below.
    if (m_cards == nullptr || list != m_shown) {
        build(list);
    }
    // The rendered texts follow the working copy (the institution's name) in place.
    for (int i = 0; i < m_rendered.size() && i < int(list.size()); ++i) {
        const QString text = renderSettingsMessage(member(list[std::size_t(i)], "body"), settings);
        if (m_rendered[i]->text() != text) {
            m_rendered[i]->setText(text);
        }
    }
}

void SettingsMessagesPanel::build(const Json& list) {
    const ThemeTokens& tokens = activeTokens();
    // Keeps the list as built so refresh can tell when to rebuild. m_rendered is cleared so the
    // new labels are appended in list order.
    m_shown = list;
    m_rendered.clear();
    // The old cards leave at once, and the new container is added to the body only at the end, so
    // just one set is laid out.
    retire(m_cards);
    m_cards = new QWidget();
    auto* column = new QVBoxLayout(m_cards);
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
        // The header shows the event on one line and the channel with its state on the next. Only
        // an active value of exactly "Sim" counts as active.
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
        auto* rendered = new QLabel();
        // Plain text keeps markup or braces in a message body from being read as rich text.
        rendered->setTextFormat(Qt::PlainText);
        rendered->setObjectName(QStringLiteral("message-rendered"));
        rendered->setWordWrap(true);
        detailColumn->addWidget(rendered);
        m_rendered.append(rendered);
        auto* buttons = new QHBoxLayout();
        auto* edit = new QPushButton(QStringLiteral("Editar mensagem"));
        edit->setObjectName(QStringLiteral("message-edit"));
        // The edit captures the index i, which matches the list entry for as long as this build
        // stands. A changed list rebuilds the cards with new indices.
        connect(edit, &QPushButton::clicked, this, [this, i] {
            m_screen.startEditRecord(QStringLiteral("messages"), i,
                                     {QStringLiteral("event"), QStringLiteral("channel"),
                                      QStringLiteral("body"), QStringLiteral("active")},
                                     {QStringLiteral("Evento"), QStringLiteral("Canal"),
                                      QStringLiteral("Mensagem"), QStringLiteral("Activo")});
        });
        buttons->addWidget(edit);
        auto* test = new QPushButton(QStringLiteral("Testar pré-visualização"));
        test->setObjectName(QStringLiteral("message-test"));
        // The test captures the record as it was at build time but reads the working copy on
        // click, so the preview uses the current settings.
        connect(test, &QPushButton::clicked, this, [this, record] {
            detached(showMessageTest(DialogContext(&m_screen), record,
                                     m_screen.controller().workingCopy()),
                     QStringLiteral("message test"));
        });
        buttons->addWidget(test);
        buttons->addStretch(1);
        detailColumn->addLayout(buttons);
        // Details start hidden and follow the header's checked state, so each card opens and
        // closes on its own.
        details->setVisible(false);
        connect(header, &QToolButton::toggled, details, &QWidget::setVisible);
        cardColumn->addWidget(details);
        column->addWidget(card);
    }
    body()->addWidget(m_cards);
}

// ---- history ----

Json SettingsAuditPanel::newestEntries(const Json& audit) {
    // Returns at most the last 100 audit entries, newest first. With 150 entries it takes indices
    // 149 down to 50, and with 3 entries it takes 2, 1, 0. A non-array audit gives an empty list.
    Json newest = Json::array();
    if (!audit.is_array()) {
        return newest;
    }
    const int count = int(audit.size());
    for (int i = count - 1; i >= std::max(0, count - 100); --i) {
        newest.push_back(audit[std::size_t(i)]);
    }
    return newest;
}

SettingsAuditPanel::SettingsAuditPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Histórico de alterações"), nullptr,
                        QStringLiteral("Histórico de consulta das alterações guardadas. Os "
                                       "eventos remotos são preservados pelo serviço central.")),
      m_screen(screen) {
    setObjectName(QStringLiteral("audit-panel"));
    m_model = new SettingsRecordsModel(
        {QStringLiteral("Data / hora"), QStringLiteral("Utilizador"), QStringLiteral("Acção")},
        {QStringLiteral("at"), QStringLiteral("actor"), QStringLiteral("action")}, this);
    // Timestamps show with the first T replaced by a space and everything from the first dot
    // removed, so a value shaped like dateThh:mm:ss.fraction reads "date hh:mm:ss". Values without
    // a T or a dot pass through unchanged.
    m_model->setCellText([](const Json& entry, int, const QString& key) {
        QString text = SettingsRecordsModel::memberText(entry, key);
        if (key == QLatin1String("at")) {
            const qsizetype t = text.indexOf(QLatin1Char('T'));
            if (t >= 0) {
                text[t] = QLatin1Char(' ');
            }
            const qsizetype dot = text.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                text.truncate(dot);
            }
        }
        return text;
    });
    m_table = recordsTable(screen, m_model, {180, 180, 230});
    m_table->setEmptyText(
        QStringLiteral("Nenhuma alteração guardada. O primeiro registo será criado ao guardar."));
    // Overrides the limit of 12 that recordsTable set, so the history shows fewer rows.
    m_table->setVisibleRowLimit(8);
    m_table->setRowActions(
        [this](int row) {
            // The entry is copied by value, so the dialog lambda keeps its own copy after the
            // model's records are replaced.
            const Json entry = m_model->record(row);
            const Json changes = entry.value("changes", Json::array());
            return QList<DataTableAction>{
                {QStringLiteral("audit-changes"),
                 QStringLiteral("%1 alterações").arg(changes.is_array() ? changes.size() : 0),
                 QString(), QIcon(), [this, entry] {
                     detached(showAuditDetails(DialogContext(&m_screen), entry),
                              QStringLiteral("audit details"));
                 }}};
        },
        QStringLiteral("Alterações"));
    body()->addWidget(m_table);
}

void SettingsAuditPanel::refresh() {
    // History comes from the controller's audit list, not from the working copy.
    m_model->setRecords(newestEntries(m_screen.controller().audit()));
    refreshStripes(m_screen, m_table);
}

// ---- data ----

SettingsDataPanel::SettingsDataPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Portabilidade e cópias de segurança")) {
    setObjectName(QStringLiteral("data-panel"));
    const ThemeTokens& tokens = activeTokens();
    body()->setSpacing(0);
    body()->addWidget(settingsNotice(QStringLiteral("A exportação inclui as definições gerais e "
                                                    "institucionais guardadas. Dados operacionais "
                                                    "e credenciais não são incluídos.")));
    auto* buttons = new QWidget();
    auto* wrap = new WrapLayout(buttons, 10, 10);
    // Helper that makes one button in the wrap. Filled buttons get the kind property "filled" and
    // an icon in the onPrimary colour, and the others use ink.
    const auto add = [&](const QString& text, const QString& name, const QString& icon,
                         bool filled) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        if (filled) {
            button->setProperty("kind", QStringLiteral("filled"));
        }
        button->setIcon(iconOf(fluentIcon(icon), filled ? tokens.onPrimary : tokens.ink, 16));
        wrap->addWidget(button);
        return button;
    };
    // The click lambdas hold the controller through a QPointer and hand it to the export and
    // import tasks, which run detached and can outlive the click.
    QPointer<InstitutionSettingsController> controller(&screen.controller());
    InstitutionSettingsView* view = &screen;
    connect(add(QStringLiteral("Criar backup local"), QStringLiteral("data-backup"),
                QStringLiteral("Save24Regular"), true),
            &QPushButton::clicked, this, [view, controller] {
                // The backup differs from the plain export only by the true passed to
                // exportSettings.
                detached(exportSettings(controller, view->prompter(), true),
                         QStringLiteral("settings backup"));
            });
    connect(add(QStringLiteral("Exportar definições"), QStringLiteral("data-export"),
                QStringLiteral("ArrowExport24Regular"), false),
            &QPushButton::clicked, this, [view, controller] {
                detached(exportSettings(controller, view->prompter()),
                         QStringLiteral("settings export"));
            });
    connect(add(QStringLiteral("Importar / restaurar JSON"), QStringLiteral("data-import"),
                QStringLiteral("ArrowImport24Regular"), false),
            &QPushButton::clicked, this, [view, controller] {
                detached(importSettings(controller, view->prompter()),
                         QStringLiteral("settings import"));
            });
    body()->addWidget(buttons);
}

QWidget* settingsResetCard(InstitutionSettingsView& screen) {
    // The reset may end after this screen is gone; the reload still belongs to the controller.
    QPointer<InstitutionSettingsController> controller(&screen.controller());
    auto* card = new SystemResetCard(screen.controller().repository(), [controller] {
        // The QPointer is empty once the controller is destroyed, and then no reload is started.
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

// ---- identity images ----

SettingsUploadsPanel::SettingsUploadsPanel(InstitutionSettingsView& screen)
    : SettingsPanelCard(QStringLiteral("Elementos da identidade"), nullptr,
                        QStringLiteral("O logotipo guardado é aplicado ao sistema. Os documentos "
                                       "usam os elementos institucionais da versão guardada.")),
      m_screen(screen) {
    setObjectName(QStringLiteral("uploads-panel"));
}

void SettingsUploadsPanel::refresh() {
    // The panel's inner width: the content less the card's margins.
    const int width = m_screen.contentWidth() - 40;
    // The column count steps with the inner width. Content 700 leaves 660 and gives 3 columns,
    // content 500 leaves 460 and gives 2, and content under 440 gives 1.
    const int columns = width >= 640 ? 3 : width >= 400 ? 2 : 1;
    // The snapshot holds everything the tiles draw from: the assets, the uploading flag and the
    // column count. When it equals the last one and a grid exists, refresh returns without
    // rebuilding.
    const Json shown =
        Json{{"assets", m_screen.controller().workingCopy().value("assets", Json::object())},
             {"uploading", m_screen.uploading()},
             {"columns", columns}};
    if (m_grid != nullptr && shown == m_shown) {
        return;
    }
    m_shown = shown;
    retire(m_grid);
    m_grid = new QWidget();
    auto* grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(14);
    int position = 0;
    // Tiles fill rows left to right, so with 2 columns the third kind (position 2) lands at row 1,
    // column 0.
    for (const ImageKind& kind : imageKinds()) {
        grid->addWidget(tile(kind.kind, QString::fromUtf8(kind.label)), position / columns,
                        position % columns);
        ++position;
    }
    // Equal stretch shares the width evenly among the columns.
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    body()->addWidget(m_grid);
}

QWidget* SettingsUploadsPanel::tile(const char* kind, const QString& label) {
    const ThemeTokens& tokens = activeTokens();
    const QString name = QString::fromUtf8(kind);
    const Json& settings = m_screen.controller().workingCopy();
    const Json assets = settings.value("assets", Json::object());
    // A kind counts as present only when assets is an object holding a non-null entry for it.
    // Present tiles show the image, the file name and a remove button; absent ones show a
    // placeholder icon and a format hint.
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
    if (present) {
        QImage image;
        const std::optional<QByteArray> bytes = institutionAsset(settings, name);
        // Missing bytes, or data that does not load as an image, show the invalid-image text
        // instead of a preview.
        if (bytes && image.loadFromData(*bytes)) {
            // Scaling to 240 x 76 times the device pixel ratio, then tagging the pixmap with that
            // ratio, draws it at full resolution in its logical size. At ratio 2 the image is
            // scaled to fit 480 x 152.
            const qreal ratio = qApp->devicePixelRatio();
            QPixmap pixmap = QPixmap::fromImage(image.scaled(
                QSize(240, 76) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
            preview->setPixmap(pixmap);
        } else {
            preview->setText(QStringLiteral("Imagem inválida"));
        }
    } else {
        // Only the signature kind gets the pen placeholder; every other kind gets the image icon.
        const QString icon = name == QLatin1String("signature") ? QStringLiteral("Pen24Regular")
                                                                : QStringLiteral("Image24Regular");
        preview->setPixmap(
            iconPixmap(fluentIcon(icon), 32, tokens.muted, qApp->devicePixelRatio()));
    }
    column->addWidget(preview);

    const QString fileName = present ? member(assets[kind], "name") : QString();
    auto* caption = new QLabel();
    caption->setTextFormat(Qt::PlainText);
    caption->setObjectName(QStringLiteral("upload-name-") + name);
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(11);
    caption->setFont(captionFont);
    const QString shown = present ? fileName : QStringLiteral("PNG ou JPG · até 2 MB");
    caption->setToolTip(plainToolTip(shown));
    // Long names are cut at 200 pixels with an ellipsis. The full text stays in the tooltip and in
    // the fullText property.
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
    // Picking is disabled while an upload runs. Because uploading is part of the snapshot, the
    // tiles are rebuilt when it changes.
    pick->setEnabled(!m_screen.uploading());
    connect(pick, &QPushButton::clicked, this, [this, name] { m_screen.startPickAsset(name); });
    actions->addWidget(pick);
    if (present) {
        auto* remove = new QToolButton();
        remove->setObjectName(QStringLiteral("upload-remove-") + name);
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Remover ") + label);
        remove->setIcon(
            iconOf(fluentIcon(QStringLiteral("Delete24Regular")), tokens.scheme.error, 18));
        InstitutionSettingsController* controller = &m_screen.controller();
        connect(remove, &QToolButton::clicked, this,
                [controller, name] { removeAsset(*controller, name); });
        actions->addWidget(remove);
    }
    actions->addStretch(1);
    column->addLayout(actions);
    return tile;
}

QCoro::Task<> InstitutionSettingsView::pickAssetAsked(QString kind) {
    // A second request while one is running is ignored.
    if (m_uploading) {
        co_return;
    }
    // The guard is checked after the await because the view can be destroyed while the picker is
    // open. In that case its members must not be touched.
    QPointer<InstitutionSettingsView> guard(this);
    m_uploading = true;
    // Refreshing before the await shows the uploading state, which disables every pick button.
    refresh();
    try {
        co_await pickAsset(QPointer<InstitutionSettingsController>(&m_controller), prompter(),
                           kind);
    } catch (...) {
        // On failure the flag is cleared and the screen refreshed before the error is rethrown to
        // the caller.
        if (guard) {
            m_uploading = false;
            refresh();
        }
        throw;
    }
    if (guard) {
        m_uploading = false;
        refresh();
    }
}
