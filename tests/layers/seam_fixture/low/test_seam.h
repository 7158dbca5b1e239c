// The opening for tests.
#pragma once
