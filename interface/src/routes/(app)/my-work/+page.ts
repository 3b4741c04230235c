import { redirect } from '@sveltejs/kit';
import { redirectTarget } from '$lib/navigation/redirects';
import type { PageLoad } from './$types';

export const load: PageLoad = ({ url }) => {
	redirect(307, redirectTarget('my-work', url));
};
