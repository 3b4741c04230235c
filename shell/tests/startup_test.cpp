#include "shell/startup.hpp"

#include <gtest/gtest.h>
