// The session of a fresh page load in a test, with the signed-in features
// installed as the page's start installs them.

export async function freshSession() {
	const session = await import('$lib/session');
	(await import('$lib/lifecycle')).installSignedInFeatures();
	return session;
}
