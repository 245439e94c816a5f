/*
 * Gives feature tests a WorkspaceHost backed by a real WorkspaceController over a FakeRepository,
 * plus a session over the same repository. The host's requests are kept in public lists and
 * counters. The controller reaches the repository through `api()`, so setting `active` redirects
 * the controller's traffic too.
 */
#pragma once

#include "features/clients/presentation/clients_view.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/application/workspace_host.h"
#include "support/fake_repository.h"

#include <QList>
#include <QWidget>

#include <memory>

// A session of a given profile over a test's repository.
class FakeWorkspaceSession : public WorkspaceSession {
public:
    FakeWorkspaceSession(Repository& repository, Json profile)
        : m_repository(repository), m_profile(std::move(profile)) {}

    Repository& api() const override { return m_repository; }
    const std::optional<Json>& profile() const override { return m_profile; }
    // The profile is stored before `notify()`, so whatever is notified reads the new value.
    void setProfile(Json profile) {
        m_profile = std::move(profile);
        notify();
    }

private:
    Repository& m_repository;
    std::optional<Json> m_profile;
};

// A shell for the features that act through it: a real controller over a FakeRepository, and
// a record of every dialog, write, selection and reload the feature asked for. `mutate` keeps
// the shell's rule (nothing while busy) and writes through the controller, so the repository
// records the request too; the dialogs complete at once unless `holdDialogs` is set.
class FakeWorkspaceHost : public WorkspaceHost, public ClientChoices {
public:
    struct Feedback {
        QString message;
        bool success = false;
        QString title;
    };
    struct Write {
        QString method;
        QString path;
        Json body;
    };

    // Members are built in declaration order: `repository`, then `session_`, `controller_`, and
    // `window` last, so the session's reference points at a built repository. The source's lambda
    // calls `api()` on each use, following `active` at that moment.
    explicit FakeWorkspaceHost(Json profile = Json{{"id", "u-1"}, {"role", "manager"}},
                               QString route = QStringLiteral("clients"))
        : session_(repository, std::move(profile)),
          controller_(
              WorkspaceSource{[this]() -> Repository& { return api(); },
                              []() -> QCoro::Task<> { co_return; }},
              std::chrono::hours(24)),
          window(std::make_unique<QWidget>()) {
        controller_.setForeground(false); // no poll in tests
        controller_.setRoute(std::move(route));
    }
    // Disposes the controller before the members it uses are destroyed.
    ~FakeWorkspaceHost() override { controller_.dispose(); }

    QWidget* context() override { return window.get(); }
    QString route() const override { return controller_.route(); }
    WorkspaceSession& session() override { return session_; }
    Repository& api() override { return active != nullptr ? *active : repository; }
    QString roleText() const override { return profileRoleText(session_); }
    bool manager() const override { return session_.manager(); }
    WorkspaceController& controller() override { return controller_; }
    bool busy() const override { return controller_.busy(); }
    void setBusy(bool busy) override { controller_.setBusy(busy); }
    QString clientCategory() const override { return category; }
    QString clientStatusFilter() const override { return statusFilter; }
    void setClientStatusFilter(const QString& filter) override { statusFilter = filter; }
    QCoro::Task<> selectClientCategory(QString label) override {
        category = label;
        selectedCategories.append(label);
        co_return;
    }
    QString profileOrganizationName() const override { return organizationName; }
    // A busy or refused route is ignored without being recorded. `selected` and
    // `selectedArguments` grow together, so equal indexes belong to one call.
    QCoro::Task<> select(QString route, QString argument = {}) override {
        if (busy() || !canAccess(route)) {
            co_return;
        }
        selected.append(route);
        selectedArguments.append(argument);
        search.clear();
        co_await controller_.open(route);
    }
    bool canAccess(const QString& route) const override { return !refused.contains(route); }
    // The write is recorded before the controller sees it, even if it then fails. Only ApiFailure
    // becomes failure feedback. `loads` counts every attempted write, though `load()` is not
    // called here.
    QCoro::Task<> mutate(QString method, QString path, Json body) override {
        if (busy()) {
            co_return;
        }
        writes.append({method, path, body});
        setBusy(true);
        try {
            co_await controller_.write(method, path, body);
            feedbacks.append({QStringLiteral("Operação confirmada no servidor."), true,
                              QStringLiteral("Operação confirmada")});
        } catch (const ApiFailure& failure) {
            feedbacks.append({failure.message(), false, QStringLiteral("Operação não confirmada")});
        }
        setBusy(false);
        ++loads;
    }
    QCoro::Task<> feedback(QString message, bool success, QString title) override {
        feedbacks.append({message, success, title});
        co_return;
    }
    QCoro::Task<> details(Json record, QString title) override {
        detailsShown.append({record, title});
        co_return;
    }
    // Counts the reload before awaiting it, so a held read already shows in `loads`.
    QCoro::Task<> load() override {
        ++loads;
        co_await controller_.load();
    }
    Notifier& changes() override { return controller_.routeChanges(); }
    QString searchText() const override { return search; }
    const QList<PendingWrite>& pendingWrites() const override { return controller_.pending(); }
    Notifier& pendingChanges() override { return controller_.pendingChanges(); }
    void refresh() override { ++refreshes; }
    void renewScreen() override { ++renewals; }

    FakeRepository repository;
    // The repository in force instead of `repository` (a real one over a loopback back end).
    Repository* active = nullptr;
    QString search;
    QString category = QStringLiteral("Indivíduos");
    QString statusFilter = QStringLiteral("Todos");
    QString organizationName = QStringLiteral("Instituição de Teste");
    QStringList refused;

    QList<Write> writes;
    QList<Feedback> feedbacks;
    QList<std::pair<Json, QString>> detailsShown;
    QStringList selected;
    // The argument each `select` carried, beside `selected`.
    QStringList selectedArguments;
    QStringList selectedCategories;
    int loads = 0;
    int refreshes = 0;
    int renewals = 0;

private:
    FakeWorkspaceSession session_;
    WorkspaceController controller_;

public:
    // Declared after `controller_`, so it is built last and destroyed first.
    std::unique_ptr<QWidget> window;
};
