// Allowed: every layer below and the platform layer. Broken: the program entry, which puts them together.
#pragma once
#include "Core/Game.h"
#include "Framework/App.h"
#include "Plinth/Base.h"
#include "Platform/Window.h"
#include "Main/main.cpp"
