#pragma once
// The library's process-wide state is declared hidden where it is declared, not only
// where it is defined (-fvisibility=hidden covers definitions alone): code that reads
// it then addresses it relative to itself, with no load of its address from the GOT.
#define KESP_HIDDEN [[gnu::visibility("hidden")]]
