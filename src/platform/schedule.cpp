#include "platform/schedule.h"

namespace pipelink {

template class BasicWaitSchedule<std::chrono::steady_clock>;
template class BasicWaitSchedule<VirtualClock>;

}  // namespace pipelink
