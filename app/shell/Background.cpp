/*
 * Builds, on first use, one process-wide pool of up to 16 threads for background jobs.
 */
#include "shell/Background.h"

namespace corvant {

QThreadPool* backgroundPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(16);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return pool;
}

} // namespace corvant
