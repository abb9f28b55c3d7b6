# The two entry points of the suite. Each one does its own set-up on a fresh Debian 12 machine.
.PHONY: run test setup build

# The main job: the data-logger reader against the simulated board.
run: setup
	scripts/demo.sh

# Every test, GUI tests under one Xvfb.
test: setup
	scripts/run-tests.sh

setup:
	scripts/install-packages.sh
	scripts/build.sh

build:
	scripts/build.sh
