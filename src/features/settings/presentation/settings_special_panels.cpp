#include "app/theme/app_theme.h"
#include "core/async/detached.h"
#include "core/domain/money.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_editors.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/widgets/wrap_layout.h"

#include <algorithm>
#include <cmath>

namespace {

QString member(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || record[key].is_null()) {
        return {};
    }
    return textForm(record[key]);
}

Json listOf(const Json& settings, const char* key) {
    const Json list = settings.value(key, Json::array());
    return list.is_array() ? list : Json::array();
}

} // namespace

QString InstitutionSettingsView::sequencePreview(const Json& record, const Json& settings) {
    QStringList parts = {member(record, "prefix")};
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
    int digits = 6;
    bool ok = false;
    const Json& raw = settings.value("sequenceDigits", Json());
    const double parsed = (raw.is_null() ? QString() : textForm(raw)).trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed)) {
        digits = std::clamp(int(std::trunc(parsed)), 4, 10);
    }
    parts.append(member(record, "next").rightJustified(digits, QLatin1Char('0')));
    return parts.join(QLatin1Char('-'));
}

QList<QWidget*> InstitutionSettingsView::specialPanels() {
    const QString key = category();
    QList<QWidget*> panels;
    if (key == QLatin1String("institution")) {
        panels << records(QStringLiteral("branches"), QStringLiteral("Filiais e agências"),
                          {QStringLiteral("Código"), QStringLiteral("Agência"),
                           QStringLiteral("Endereço"), QStringLiteral("Contacto"),
                           QStringLiteral("Responsável"), QStringLiteral("Estado")},
                          {QStringLiteral("code"), QStringLiteral("name"),
                           QStringLiteral("address"), QStringLiteral("phone"),
                           QStringLiteral("manager"), QStringLiteral("status")});
    } else if (key == QLatin1String("identity")) {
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
    } else if (key == QLatin1String("regional")) {
        panels << regionalPreview();
    }
    return panels;
}

namespace {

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
            widths << (key == QLatin1String("body") || key == QLatin1String("address") ? 260 : 155);
        }
        widths << 40;
        for (int i = 0; i < int(list.size()); ++i) {
            const Json& record = list[std::size_t(i)];
            QList<QWidget*> cells;
            for (const QString& key : keys) {
                const QString value = member(record, ss(key).c_str());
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
            auto* edit = editButton(QStringLiteral("Editar ") +
                                    member(record, ss(keys.value(0)).c_str()));
            connect(edit, &QToolButton::clicked, this, [this, listKey, i, keys, columns] {
                detached(editRecord(listKey, i, keys, columns), QStringLiteral("record editor"));
            });
            cells << edit;
            rows << cells;
        }
        QStringList headers = columns;
        headers << QStringLiteral("Acções");
        child = table(headers, rows, widths);
    }
    QWidget* action = nullptr;
    if (allowAdd) {
        auto* add = new QPushButton(QStringLiteral("Adicionar"));
        add->setObjectName(QStringLiteral("records-add-") + listKey);
        add->setIcon(iconOf(fluentIcon(QStringLiteral("Add24Regular")), activeTokens().ink, 16));
        connect(add, &QPushButton::clicked, this, [this, listKey, keys, columns] {
            detached(editRecord(listKey, std::nullopt, keys, columns),
                     QStringLiteral("record editor"));
        });
        action = add;
    }
    QWidget* card = panel(title, child, action);
    card->setObjectName(QStringLiteral("records-") + listKey);
    return card;
}

QWidget* InstitutionSettingsView::sequencesPanel() {
    const Json& settings = m_controller.workingCopy();
    const Json list = listOf(settings, "sequences");
    QList<QList<QWidget*>> rows;
    for (int i = 0; i < int(list.size()); ++i) {
        const Json& record = list[std::size_t(i)];
        const QString document = member(record, "document");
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
        wrap->addWidget(badge(QStringLiteral("%1. %2").arg(i + 1).arg(stage)));
        const QString limit = member(record, "limit");
        QString shownLimit = limit;
        bool ok = false;
        const double number = limit.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number)) {
            shownLimit = moneyAmount(qint64(std::llround(number * 100)));
        }
        auto* limitCell = textCell(shownLimit, 120);
        limitCell->setObjectName(QStringLiteral("workflow-limit"));
        auto* required = new QWidget();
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
    QWidget* card = panel(QStringLiteral("Etapas do ciclo de crédito"), body, nullptr,
                          QStringLiteral("A aprovação pode terminar em rejeição; apenas pedidos "
                                         "aprovados avançam para contrato e desembolso."));
    card->setObjectName(QStringLiteral("records-workflow"));
    return card;
}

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
        auto* rendered = new QLabel(renderMessage(member(record, "body"), settings));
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
        // "Testar pré-visualização" arrives with the message test of the settings files.
        buttons->addStretch(1);
        detailColumn->addLayout(buttons);
        details->setVisible(false);
        connect(header, &QToolButton::toggled, details, &QWidget::setVisible);
        cardColumn->addWidget(details);
        column->addWidget(card);
    }
    return panel(QStringLiteral("Eventos e mensagens"), body, nullptr,
                 QStringLiteral("Variáveis: {cliente}, {referencia}, {valor}, {instituicao}. Os "
                                "testes apresentam a mensagem sem efectuar envios."));
}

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
        for (int i = count - 1; i >= std::max(0, count - 100); --i) {
            const Json& entry = audit[std::size_t(i)];
            QString at = member(entry, "at");
            const qsizetype t = at.indexOf(QLatin1Char('T'));
            if (t >= 0) {
                at[t] = QLatin1Char(' ');
            }
            const qsizetype dot = at.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                at.truncate(dot);
            }
            const Json changes = entry.value("changes", Json::array());
            auto* count = new QPushButton(QStringLiteral("%1 alterações")
                                              .arg(changes.is_array() ? changes.size() : 0));
            count->setObjectName(QStringLiteral("audit-changes"));
            count->setProperty("kind", QStringLiteral("subtle"));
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

QWidget* InstitutionSettingsView::dataPanel() {
    auto* body = notice(QStringLiteral("A exportação inclui as definições gerais e institucionais "
                                       "guardadas. Dados operacionais e credenciais não são "
                                       "incluídos."));
    QWidget* card = panel(QStringLiteral("Portabilidade e cópias de segurança"), body);
    card->setObjectName(QStringLiteral("data-panel"));
    return card;
}
