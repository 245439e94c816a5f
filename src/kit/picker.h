#pragma once

#include "data/api/repository.h"
#include "core/async/generation.h"
#include "core/domain/json.h"
#include "kit/dialog_host.h"

#include <QList>
#include <QString>

#include <optional>

class AppDropdownBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

// Chooses one record of a back-end collection: one page of 50 at a time, searched, sorted and
// paged on the back end. "payment-accounts" is read whole, without search, sort or paging.
// Closes with the chosen record, or with none through "Fechar" or Escape.
class Picker : public KitDialog {
    Q_OBJECT
public:
    Picker(const DialogContext& context, Repository& repository, QString resource, QString title);

    // Reads the page the state describes; a newer load supersedes one still running.
    QCoro::Task<> load();

    const QList<Json>& rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    int offset() const { return m_offset; }
    const QString& sort() const { return m_sort; }
    const QString& direction() const { return m_direction; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<Json>& chosen() const { return m_chosen; }
    bool paged() const;

    // The sort keys and their captions, in the order offered.
    static const QList<std::pair<QString, QString>>& sortChoices();

protected:
    // Down in the search field moves to the first record.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Changes the state and reads again from the first page.
    void reload();
    void render();
    void choose(int row);

    Repository* m_repository;
    QString m_resource;
    QList<Json> m_rows;
    bool m_loading = true;
    int m_offset = 0;
    QString m_sort = QStringLiteral("created_at");
    QString m_direction = QStringLiteral("desc");
    std::optional<QString> m_error;
    std::optional<Json> m_chosen;
    Generation m_generation;

    QLineEdit* m_search = nullptr;
    AppDropdownBox* m_sortBox = nullptr;
    QToolButton* m_directionButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_errorLabel = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

// Opens the picker over the context's window and completes with the chosen record, or none.
QCoro::Task<std::optional<Json>> showPicker(DialogContext context, Repository& repository,
                                            QString resource, QString title);
