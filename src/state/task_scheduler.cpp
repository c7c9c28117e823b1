/*
 * Defines the scheduler's shared static pointer, null until something assigns it.
 */
#include "state/task_scheduler.hpp"

TaskScheduler* TaskScheduler::ins = nullptr;
