# `make` builds build/talvo; `make run` starts a local call; `make test` runs every test;
# `make bench` measures the door (a few minutes).
BUILD := build
FUZZ_BUILD := build/fuzz
JOBS := $(shell nproc 2>/dev/null || echo 2)
DOOR_DIR := $(BUILD)/door

.PHONY: all deps run test unit-tests fuzz-tests bench clean format

all: deps
	cmake -S . -B $(BUILD) -DTALVO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS) --target talvo

deps:
	@scripts/install-deps

run: all
	mkdir -p $(DOOR_DIR)
	cp -n samples/orrery.frm $(DOOR_DIR)/ 2>/dev/null || true
	cd $(DOOR_DIR) && ../talvo LOCAL

test: unit-tests fuzz-tests

unit-tests: deps
	cmake -S . -B $(BUILD) -DTALVO_WERROR=ON -DTALVO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz-tests: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DTALVO_FUZZ=ON -DTALVO_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure

format:
	clang-format -i $$(find src tests fuzz bench -name '*.cpp' -o -name '*.h')

bench: deps
	cmake -S . -B $(BUILD) -DTALVO_WERROR=ON -DTALVO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target talvo welcome_bench door_bench
	$(BUILD)/welcome_bench
	$(BUILD)/door_bench --talvo $(BUILD)/talvo

clean:
	rm -rf $(BUILD)
