# The headless machine: virtual time, a key script, a tone log. Always built,
# as a library: pipelink-replay and the tests run the game on it.
pipelink_library(pipelink_headless backends/headless pipelink_platform)
