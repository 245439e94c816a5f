#include "platform/native/qt_keychain_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <memory>

static_assert(KeychainService::Done == QKeychain::NoError);
static_assert(KeychainService::EntryNotFound == QKeychain::EntryNotFound);

namespace {

KeychainReply replyOf(const QKeychain::Job& job) {
    KeychainReply reply;
    reply.code = int(job.error());
    if (reply.code != KeychainService::Done) {
        reply.message = job.errorString();
    }
    return reply;
}

// Runs the job that `make` creates (in the keychain thread, as a child of `context`) and hands
// its reply back to the awaiting thread. A job that never finishes (the thread ended first)
// answers as a refusal.
template <typename Make>
QCoro::Task<KeychainReply> runJob(QObject* context, QString service, QString key, Make make) {
    auto promise = std::make_shared<QPromise<KeychainReply>>();
    QFuture<KeychainReply> answer = promise->future();
    promise->start();
    QMetaObject::invokeMethod(context, [context, service, key, make, promise] {
        QKeychain::Job* job = make(service, context);
        // Its fallback keeps secrets in a plain settings file.
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, context, [job, promise] {
            KeychainReply reply = replyOf(*job);
            if (reply.done()) {
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) {
                    reply.value = read->textData();
                }
            }
            promise->addResult(reply);
            promise->finish();
        });
        job->start();
    });
    QFutureWatcher<KeychainReply> watcher;
    watcher.setFuture(answer);
    if (!answer.isFinished()) {
        co_await qCoro(&watcher, &QFutureWatcher<KeychainReply>::finished);
    }
    if (answer.resultCount() == 0) {
        KeychainReply refused;
        refused.code = QKeychain::OtherError;
        refused.message = QStringLiteral("The keychain did not answer.");
        co_return refused;
    }
    co_return answer.result();
}

struct JobThread {
    QThread* thread = nullptr;
    QObject* context = nullptr;
};

JobThread& jobThread() {
    static JobThread instance;
    return instance;
}

// Ends the jobs' thread with the application object.
void stopJobThread() {
    JobThread& jobs = jobThread();
    if (jobs.thread != nullptr) {
        jobs.thread->quit();
        jobs.thread->wait();
        delete jobs.thread;
        jobs = JobThread{};
    }
}

// The object in whose thread the jobs run; starts the thread with the first job.
QObject* jobContext() {
    JobThread& jobs = jobThread();
    if (jobs.thread == nullptr) {
        jobs.thread = new QThread();
        jobs.thread->setObjectName(QStringLiteral("keychain"));
        jobs.context = new QObject();
        jobs.context->moveToThread(jobs.thread);
        // The context and any job still running go with the thread.
        QObject::connect(jobs.thread, &QThread::finished, jobs.context, &QObject::deleteLater);
        jobs.thread->start();
        qAddPostRoutine(stopJobThread);
    }
    return jobs.context;
}

} // namespace

QtKeychainService::QtKeychainService(QString service, QObject* parent)
    : KeychainService(std::move(service), parent) {}

// The jobs take the service name when they start and never touch this object afterwards, so a
// reply may outlive the service that asked.
QCoro::Task<KeychainReply> QtKeychainService::read(QString key) {
    return runJob(jobContext(), service(), std::move(key),
                  [](const QString& name, QObject* parent) {
                      return new QKeychain::ReadPasswordJob(name, parent);
                  });
}

QCoro::Task<KeychainReply> QtKeychainService::write(QString key, QString value) {
    return runJob(jobContext(), service(), std::move(key),
                  [value](const QString& name, QObject* parent) {
                      auto* job = new QKeychain::WritePasswordJob(name, parent);
                      job->setTextData(value);
                      return job;
                  });
}

QCoro::Task<KeychainReply> QtKeychainService::remove(QString key) {
    return runJob(jobContext(), service(), std::move(key),
                  [](const QString& name, QObject* parent) {
                      return new QKeychain::DeletePasswordJob(name, parent);
                  });
}
