/*
 * Runs QKeychain jobs as coroutines behind the secret store interface. Each call creates a job for
 * one service and key, starts it, waits for its finished signal, and then checks the job's error.
 * read treats a missing entry as nothing; remove treats a missing entry or the -25244 refusal as
 * done. Any other error is thrown as a SecretStoreFailure that carries the numeric code and the
 * platform's message.
 */
#include "core/api/device_secret_store.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString kInvalidOwnerEdit = QStringLiteral("-25244");

// Jobs are released with deleteLater rather than plain delete, so the object is destroyed from the
// event loop.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object) {
            object->deleteLater();
        }
    }
};

template <typename JobType> using JobPointer = std::unique_ptr<JobType, DeleteLater>;

template <typename JobType>
JobPointer<JobType> makeJob(const QString& service, const QString& key) {
    JobPointer<JobType> job(new JobType(service));
    // Auto-delete is off because the unique pointer owns the job; the job must still exist after
    // it finishes, since the caller then reads its error and data.
    job->setAutoDelete(false);
    // Its fallback keeps secrets in a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for it; `finished` may come at once or from the event loop.
QCoro::Task<> run(QKeychain::Job* job) {
    // The flag is set by a connection made before start, so a job that finishes inside start() is
    // noticed; waiting for the signal after that would wait for an emission that has already
    // happened.
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
    job->start();
    if (!*done) {
        co_await qCoro(job, &QKeychain::Job::finished);
    }
}

SecretStoreFailure failureOf(const QKeychain::Job& job) {
    // The code is the QKeychain::Error enum value written as decimal text.
    return SecretStoreFailure(QString::number(int(job.error())), job.errorString());
}

} // namespace

SecretStoreFailure::SecretStoreFailure(QString code, QString platformMessage, Json details)
    : ApiFailure(QStringLiteral("Não foi possível aceder ao porta-chaves do sistema (código %1).")
                     .arg(code)),
      m_code(std::move(code)), m_platformMessage(std::move(platformMessage)),
      m_details(std::move(details)) {}

bool isInvalidOwnerEdit(const SecretStoreFailure& failure) {
    if (failure.code() == kInvalidOwnerEdit ||
        failure.platformMessage().contains(QStringLiteral("Code: -25244"))) {
        return true;
    }
    const Json& details = failure.details();
    return (details.is_number_integer() && details.get<qint64>() == -25244) ||
           (details.is_string() && qs(details.get<std::string>()) == kInvalidOwnerEdit);
}

DeviceSecretStore::DeviceSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> DeviceSecretStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw failureOf(*job);
    }
    // Reached only with NoError.
    co_return job->textData();
}

QCoro::Task<> DeviceSecretStore::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        throw failureOf(*job);
    }
}

QCoro::Task<> DeviceSecretStore::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
        co_return;
    }
    const SecretStoreFailure failure = failureOf(*job);
    // A refusal to delete another program's item is swallowed, and that entry stays in the
    // keychain.
    if (!isInvalidOwnerEdit(failure)) {
        throw failure;
    }
}
