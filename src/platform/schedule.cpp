#include "platform/schedule.h"

namespace pipelink {

template class BasicWaitSchedule<std::chrono::steady_clock>;

}  // namespace pipelink
