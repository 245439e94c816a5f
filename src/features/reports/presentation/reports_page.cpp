/*
 * Builds the reports page: a failure notice, a loading label, a wrapping group of metric tiles and
 * one card per report with its download buttons. The figures come from a FiguresController that
 * reads "/reports/portfolio" through the host's repository. Each change notification from it runs
 * applyState, which copies the reply's figures into the tiles and decides which of the notice, the
 * loading label and the tiles are visible. Each download button starts saveReport as a detached
 * task, which fetches the file's bytes, asks where to save them and reports the outcome through
 * the host's feedback. A theme follower recolours the labels and redraws the button icons from the
 * active tokens.
 */
#include "features/reports/presentation/reports_page.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "services/files/export_file.h"
#include "kit/elided_label.h"
#include "kit/failure_notice.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/wrap_layout.h"
#include "features/reports/application/reports_page_rules.h"
#include "shell_model/application/figures_controller.h"
#include "shell_model/domain/workspace_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// Fixed width handed to every MetricTile the constructor creates.
constexpr int kTileWidth = 250;

// A plain frame, parented to `parent` and flagged with the "card" property, the same flag the
// failure notice is given below; the caller fills in its layout.
QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    return frame;
}

} // namespace

ReportsPage::ReportsPage(ScreenHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("reports-page"));
    // The getter captures a pointer to the host, not the repository itself, so the repository is
    // asked for through `api()` each time the controller needs it.
    ScreenHost* shell = &host;
    m_controller = new FiguresController([shell]() -> Repository& { return shell->api(); },
                                         [] { return QStringLiteral("/reports/portfolio"); },
                                         this);
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // A failed read says so and offers another; figures already shown stay under it.
    auto* failure = new FailureNotice(FailureNotice::Shape::inline_, this);
    failure->setObjectName(QStringLiteral("reports-failure"));
    failure->setProperty("card", true);
    failure->layout()->setContentsMargins(20, 14, 14, 14);
    failure->layout()->setSpacing(12);
    failure->setPartNames(QStringLiteral("reports-failure-text"), QStringLiteral("reports-retry"));
    m_failure = failure;
    m_failureText = failure->messageLabel();
    failure->setMessageStyle(t.text.bodyMedium.size, 500, t.scheme.error);
    m_retry = failure->retryButton();
    // A retry starts a load only when none is running, so repeated clicks don't stack loads; the
    // task is detached and its result comes back through the controller's change notification.
    connect(failure, &FailureNotice::retryRequested, this, [this] {
        if (!m_controller->loading()) {
            detached(m_controller->load(), QStringLiteral("reports retry"));
        }
    });
    column->addWidget(m_failure);

    m_loading = kitLabel(loadingMessageForRoute(QStringLiteral("reports")), t.text.bodyMedium.size,
                         400, t.muted);
    m_loading->setObjectName(QStringLiteral("reports-loading"));
    column->addWidget(m_loading);

    m_metrics = new QWidget(this);
    m_metrics->setObjectName(QStringLiteral("reports-metrics"));
    auto* flow = new WrapLayout(m_metrics, 16, 16);
    flow->setContentsMargins(0, 0, 0, 0);
    // The tiles are built once, from an empty object, so they start with whatever values
    // reportMetricCards yields for no data; applyState later only replaces values, pairing tiles
    // and cards by index.
    for (const ReportMetricCard& metric : reportMetricCards(Json::object())) {
        auto* tile = new MetricTile(metric.label, metric.value, std::nullopt, std::nullopt,
                                    kTileWidth, m_metrics);
        tile->setObjectName(QStringLiteral("reports-metric-") + metric.key);
        flow->addWidget(tile);
        m_tiles.append(tile);
    }
    column->addWidget(m_metrics);

    // One card per report, its two formats side by side.
    QString current;
    QHBoxLayout* buttons = nullptr;
    QList<QPair<QPushButton*, bool>> themed;
    // A new card opens whenever an entry's card title differs from the previous one, so downloads
    // of one card must be listed next to each other; a title that appears again later would open a
    // second card.
    for (const ReportDownload& download : reportDownloads()) {
        if (download.card != current) {
            current = download.card;
            QFrame* box = card(this);
            // The card takes the first download's key minus its last four characters, e.g. a key
            // such as "state-pdf" would name the card "state".
            box->setObjectName(download.key.chopped(4));
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(20, 18, 20, 18);
            inner->setSpacing(14);
            QLabel* title = kitLabel(current, t.text.titleMedium.size, 700, t.ink);
            title->setObjectName(box->objectName() + QStringLiteral("-title"));
            inner->addWidget(title);
            buttons = new QHBoxLayout();
            buttons->setSpacing(10);
            inner->addLayout(buttons);
            // The stretch goes in first and each button is inserted just before it (count() - 1),
            // so buttons keep their listed order on the left with the free space on the right.
            buttons->addStretch(1);
            column->addWidget(box);
        }
        auto* button = new QPushButton(download.button);
        button->setObjectName(download.key);
        button->setCursor(Qt::PointingHandCursor);
        if (download.pdf) {
            button->setProperty("kind", QStringLiteral("filled"));
        }
        buttons->insertWidget(buttons->count() - 1, button);
        // Remembers each button and whether it is the PDF one, so the theme callback can redraw
        // its icon.
        themed.append({button, download.pdf});
        connect(button, &QPushButton::clicked, this,
                [this, path = download.path, name = download.fileName] {
                    if (m_host.mounted()) {
                        detached(saveReport(m_host, path, name), QStringLiteral("report download"));
                    }
                });
    }
    column->addStretch(1);

    // PDF icons take onPrimary to sit on the filled button; the other icons use ink in a dark
    // theme and primary otherwise.
    followTheme(this, [this, themed] {
        const ThemeTokens& tokens = activeTokens();
        setLabelColor(m_failureText, tokens.scheme.error);
        setLabelColor(m_loading, tokens.muted);
        for (const auto& [button, pdf] : themed) {
            const QColor ink = pdf ? tokens.onPrimary : (tokens.dark ? tokens.ink : tokens.primary);
            button->setIcon(iconOf(fluentIcon(pdf ? QStringLiteral("DocumentPdf24Regular")
                                                  : QStringLiteral("DocumentTable24Regular")),
                                   ink, 18));
        }
        // Card titles are found by the "-title" suffix given to them above, so any other child
        // label named with that suffix is recoloured too.
        for (QLabel* title : findChildren<QLabel*>()) {
            if (title->objectName().endsWith(QLatin1String("-title"))) {
                setLabelColor(title, tokens.ink);
            }
        }
    });

    // The direct call paints the controller's current state before any notification arrives.
    connect(m_controller, &Notifier::changed, this, &ReportsPage::applyState);
    applyState();
}

ReportsPage::~ReportsPage() = default;

void ReportsPage::applyState() {
    // While the host is not mounted the widgets keep whatever they last showed.
    if (!m_host.mounted()) {
        return;
    }
    const FiguresController& c = *m_controller;
    const Json& metrics = c.metrics();
    const bool shown = metrics.is_object() && !metrics.empty();
    const QList<ReportMetricCard> cards = reportMetricCards(shown ? metrics : Json::object());
    // The loop stops at the shorter of the two lists, and only values that changed are set; a tile
    // without a matching card keeps its last value.
    for (int i = 0; i < m_tiles.size() && i < cards.size(); ++i) {
        if (m_tiles[i]->valueView()->text() != cards[i].value) {
            m_tiles[i]->setValue(cards[i].value);
        }
    }
    const std::optional<QString>& error = c.error();
    m_failure->setVisible(error.has_value());
    if (error) {
        // With figures still on screen the error is prefixed with a warning that they may be out
        // of date; with none shown the error stands alone.
        m_failureText->setText(
            shown ? QStringLiteral("Os valores podem estar desactualizados: ") + *error : *error);
    }
    m_retry->setEnabled(!c.loading());
    // The loading label appears only while nothing is shown, no error is set and a load or refresh
    // is running.
    m_loading->setVisible(!shown && !error && (c.loading() || c.refreshing()));
    // Figures are never invented: without a reply and after a failure the cards stay hidden.
    m_metrics->setVisible(shown || (!error && !c.loading()));
}

// Each await can outlive the page, so `mounted()` is checked after every one before touching the
// host. Any exception from the download, the export or the success feedback is turned into a
// message by feedbackMessage; the failure feedback is awaited after the catch block because C++
// does not allow co_await inside a handler.
QCoro::Task<> saveReport(ScreenHostRef host, QString path, QString fileName) {
    if (!host.mounted()) {
        co_return;
    }
    std::optional<QString> failure;
    try {
        const QByteArray bytes = co_await host->api().bytes(path);
        if (!host.mounted()) {
            co_return;
        }
        // An empty result ends the task without any feedback.
        const std::optional<ExportedFile> saved = co_await exportFile(bytes, fileName);
        if (!saved || !host.mounted()) {
            co_return;
        }
        co_await host->feedback(QStringLiteral("Relatório guardado em ") + saved->path, true,
                                QStringLiteral("Relatório guardado"));
        co_return;
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    if (failure && host.mounted()) {
        co_await host->feedback(QStringLiteral("Não foi possível gerar o relatório: ") + *failure,
                                false, QStringLiteral("Relatório não gerado"));
    }
}
