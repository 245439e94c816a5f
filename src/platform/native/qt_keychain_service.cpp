#include "platform/native/qt_keychain_service.h"

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

static_assert(KeychainService::Done == QKeychain::NoError);
static_assert(KeychainService::EntryNotFound == QKeychain::EntryNotFound);

namespace {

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
    job->setAutoDelete(false);
    // Its fallback keeps secrets in a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for it; `finished` may come at once or from the event loop.
QCoro::Task<> run(QKeychain::Job* job) {
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
    job->start();
    if (!*done) {
        co_await qCoro(job, &QKeychain::Job::finished);
    }
}

KeychainReply replyOf(const QKeychain::Job& job) {
    KeychainReply reply;
    reply.code = int(job.error());
    if (reply.code != KeychainService::Done) {
        reply.message = job.errorString();
    }
    return reply;
}

} // namespace

QtKeychainService::QtKeychainService(QString service, QObject* parent)
    : KeychainService(std::move(service), parent) {}

// The jobs take the service name when they start and never touch this object afterwards, so a
// reply may outlive the service that asked.
QCoro::Task<KeychainReply> QtKeychainService::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service(), key);
    co_await run(job.get());
    KeychainReply reply = replyOf(*job);
    if (reply.done()) {
        reply.value = job->textData();
    }
    co_return reply;
}

QCoro::Task<KeychainReply> QtKeychainService::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service(), key);
    job->setTextData(value);
    co_await run(job.get());
    co_return replyOf(*job);
}

QCoro::Task<KeychainReply> QtKeychainService::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service(), key);
    co_await run(job.get());
    co_return replyOf(*job);
}
