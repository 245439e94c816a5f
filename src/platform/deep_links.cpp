#include "platform/deep_links.h"

DeepLinks::DeepLinks(QObject* parent) : QObject(parent) {}

DeepLinks::~DeepLinks() = default;
