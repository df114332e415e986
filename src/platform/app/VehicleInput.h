// The window and the bot fill the vehicle layer's input; one definition serves both.
#pragma once

#include "platform/vehicle/VehicleInput.h"
