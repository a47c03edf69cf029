// The own address (AKA) a message of an open area uses is composing's GetOwnAddress
// (writer/compose/own_address.h): the area's address, or for netmail the one chosen for
// the context, an index out of range giving the main address; one function for both.
#pragma once

#include "writer/compose/own_address.h"
