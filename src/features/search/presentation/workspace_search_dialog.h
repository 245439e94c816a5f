#pragma once

#include "theme/icon_fonts.h"
#include "data/api/repository.h"
#include "core/async/generation.h"
#include "kit/dialog_host.h"
#include "features/search/domain/workspace_search_rules.h"
#include "shell_model/application/workspace_host.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QToolButton;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QHBoxLayout;
class WorkspaceSearchRowModel;

// The glyph of a workspace section.
IconGlyph sectionIcon(const WorkspaceSection& section);

// A pill-shaped chip that selects a search scope: icon and label in the primary colour on a light
// primary background when selected, muted on a neutral one otherwise.
class SearchScopeButton : public QAbstractButton {
    Q_OBJECT
public:
    SearchScopeButton(IconGlyph icon, QString label, bool selected, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconGlyph m_icon;
    bool m_selected;
};

// The workspace search: areas found on the device by their titles, or clients, requests and
// contracts searched on the back end. A change of the text or the scope starts a pass: the
// areas are matched at once; a back-end search waits for a pause in typing (the debounce) and
// only the reply of the newest pass is shown. Closes with the route and text to open, or with
// nothing.
class WorkspaceSearchDialog : public KitDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{300};

    WorkspaceSearchDialog(const DialogContext& context, QList<WorkspaceSection> sections,
                          Repository& repository, std::chrono::milliseconds debounce = kDebounce);
    ~WorkspaceSearchDialog() override;

    // Starts a new pass with the current text and scope.
    void refresh();
    // Closes the dialog with `path` and `query` as its result.
    void openResult(const QString& path, const QString& query = QString());
    // Enter in the field: the result that Up and Down moved to, else the submission rule (the
    // first matching area; in a searched scope, the scope with the typed text).
    void submit();
    void setScope(const QString& scope);

    const QString& scope() const { return m_scope; }
    const QList<Json>& results() const { return m_results; }
    bool searching() const { return m_searching; }
    const std::optional<QString>& error() const { return m_error; }
    int generation() const { return m_generation.value(); }
    const std::optional<WorkspaceSearchResult>& result() const { return m_result; }
    // A back-end search waits for the end of its debounce.
    bool debouncePending() const { return m_debounce.isActive(); }
    // Sends the waiting search at once (what the end of the debounce does).
    void flushDebounce();
    QLineEdit* field() const { return m_field; }
    // The texts of the rows shown (a caption row reads as its caption).
    QStringList rowTitles() const;
    // The row of the results that Up or Down moved to; -1 when none.
    int highlightedRow() const;
    // Whether the field shows its clear button.
    bool clearButtonShown() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> search(QString text, int generation);
    void render();
    // Moves the highlighted result one row down (1) or up (-1), over the captions.
    void moveHighlight(int step);
    void layoutForWindow();
    void showMessage(const IconGlyph& icon, const QString& text, bool retry);
    void applyTheme();

    QList<WorkspaceSection> m_sections;
    Repository& m_repository;
    QString m_scope = kAreasScope;
    QList<Json> m_results;
    bool m_searching = false;
    std::optional<QString> m_error;
    Generation m_generation;
    QString m_pendingText;
    QTimer m_debounce;
    bool m_open = true;
    std::optional<WorkspaceSearchResult> m_result;

    QWidget* m_panel = nullptr;
    QLabel* m_titleIcon = nullptr;
    QLabel* m_title = nullptr;
    QAbstractButton* m_close = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_searchIcon = nullptr;
    QToolButton* m_clear = nullptr;
    QList<std::pair<QString, SearchScopeButton*>> m_chips;
    QList<QWidget*> m_dividers;
    QStackedWidget* m_body = nullptr;
    QWidget* m_searchingPage = nullptr;
    QLabel* m_searchingText = nullptr;
    QWidget* m_messagePage = nullptr;
    QLabel* m_messageIcon = nullptr;
    QLabel* m_messageText = nullptr;
    QPushButton* m_retry = nullptr;
    QListView* m_list = nullptr;
    WorkspaceSearchRowModel* m_rows = nullptr;
    QLabel* m_footerIcon = nullptr;
    QLabel* m_footer = nullptr;
    IconGlyph m_messageGlyph;
};

// Shows the search over the context's window; the result, or nothing when it was closed.
QCoro::Task<std::optional<WorkspaceSearchResult>>
showWorkspaceSearch(DialogContext context, QList<WorkspaceSection> sections,
                    Repository& repository);

// The top bar's search: the sections the user may open, the dialog over the shell, and the
// chosen result handed to `openResult` (the shell opens the route with the query as its search
// text).
QCoro::Task<> runWorkspaceSearch(WorkspaceHostRef host,
                                 std::function<QCoro::Task<>(WorkspaceSearchResult)> openResult);
