/*
 * Holds the process's one DeepLinks in a function-local static; setDeepLinks replaces it, and
 * deepLinks returns it, possibly null, without ever creating one.
 */
#include "platform/deep_links.h"

DeepLinks::DeepLinks(QObject* parent) : QObject(parent) {}

DeepLinks::~DeepLinks() = default;

namespace {
std::shared_ptr<DeepLinks>& current() {
    static std::shared_ptr<DeepLinks> links;
    return links;
}
} // namespace

std::shared_ptr<DeepLinks> deepLinks() {
    return current();
}

void setDeepLinks(std::shared_ptr<DeepLinks> links) {
    current() = std::move(links);
}
