#include "progression/task_scheduler.hpp"

TaskScheduler* TaskScheduler::ins = nullptr;
