#include "common/thread_name.h"

#include <pthread.h>

namespace vantrel {

void name_this_thread(const char* name) noexcept {
    pthread_setname_np(pthread_self(), name);
}

} // namespace vantrel
