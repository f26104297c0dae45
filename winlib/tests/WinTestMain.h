#pragma once
#include "Application.h"

// The test program's one Application object.
Application* TestApplication();
