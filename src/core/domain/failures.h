#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Failures travel as exceptions. Each carries a message fit for the user; `what()` gives the
// same text in UTF-8 so that a generic catch still shows something readable.
class Failure : public std::exception {
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A back-end, session or command failure: the user's text and the HTTP status (0 when there was
// no answer or a local check failed).
class ApiFailure : public Failure {
public:
    explicit ApiFailure(QString message, int status = 0) : Failure(std::move(message)), m_status(status) {}
    int status() const noexcept { return m_status; }

private:
    int m_status;
};

// A cache-only read found nothing in memory.
class CacheMiss : public Failure {
public:
    explicit CacheMiss(QString path = {}) : Failure(std::move(path)) {}
    const QString& path() const noexcept { return message(); }
};

// Bad input to a parser, validator or importer; the message is the user's text.
class FormatError : public Failure {
public:
    using Failure::Failure;
};

// A device store or other local state could not do what was asked.
class StateError : public Failure {
public:
    using Failure::Failure;
};

// A caller passed something unacceptable (an unsafe path, a malformed argument).
class ArgumentError : public Failure {
public:
    using Failure::Failure;
};
