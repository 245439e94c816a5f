#include "core/api/repository.h"

#include "core/domain/failures.h"

// The default for repositories that keep nothing in memory: every read of any path is a cache
// miss.
Json Repository::readFromMemory(const QString& path) const {
    throw CacheMiss(path);
}
