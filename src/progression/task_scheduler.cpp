/*
 * Defines the shared scheduler pointer, which starts as null until something sets it.
 */
#include "progression/task_scheduler.hpp"

namespace lanehold {

TaskScheduler* TaskScheduler::ins = nullptr;

}  // namespace lanehold
