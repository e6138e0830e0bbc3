def test_binary_starts(cli):
    r = cli.run("--version")
    assert r.status == 0
